/*
 * Shows each logged register write as one row of a read-only grid. AddCommand fills the next row
 * with a running number, the address, the length and up to ten data bytes, then selects that row.
 * Clear empties the grid back to its single blank row and restarts the numbering. ListCount is the
 * one count both rely on, so row positions and numbers stay in step. Closing the window calls
 * OnClosed before Qt handles the close.
 */
#include "link/ui/EasyShowSendUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TEasyShowSendForm *EasyShowSendForm = nullptr;

namespace {
// Gives upper-case hex digits after a lower-case "0x", zero-padded to the given number of digits:
// Hex(0x1a, 2) gives "0x1A" and Hex(0x3f, 4) gives "0x003F"; wider values are not cut.
QString Hex(unsigned value, int digits)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}
} // namespace

TEasyShowSendForm::TEasyShowSendForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("EasyShowSendForm"));
    setWindowTitle(QStringLiteral("Show Send Commands"));

    // Starts with one empty row, which the first AddCommand fills instead of adding a second.
    FGrid = new QTableWidget(1, ColumnCount, this);
    FGrid->setObjectName(QStringLiteral("CommandGrid"));
    FGrid->setAccessibleName(QStringLiteral("Register writes"));
    QStringList headings{QStringLiteral("#"), QStringLiteral("Address"), QStringLiteral("Length")};
    for (int i = 1; i <= 10; ++i)
        headings << QStringLiteral("Data%1").arg(i);
    FGrid->setHorizontalHeaderLabels(headings);
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setDefaultSectionSize(20);
    FGrid->setColumnWidth(0, 20);
    for (int c = 1; c < ColumnCount; ++c)
        FGrid->setColumnWidth(c, 51);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *note = new QLabel(QStringLiteral("*All Data values are Hexadecimal"), this);
    auto *clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("ClearButton"));
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    connect(clear, &QPushButton::clicked, this, &TEasyShowSendForm::Clear);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note);
    bottom->addStretch();
    bottom->addWidget(clear);
    bottom->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(FGrid);
    layout->addLayout(bottom);

    // Wide enough for every column that carries a value of a ten-byte write.
    resize(20 + 12 * 51 + 2 * FGrid->frameWidth() + 12 + 18, 300);
}

void TEasyShowSendForm::AddCommand(uint8_t AddrLeng, uint16_t Addr, uint8_t Length, const TTvxByteArray &Data)
{
    ++ListCount;
    // The headings live in the grid's header, so write n is row n - 1.
    FGrid->setRowCount(ListCount);
    const int row = ListCount - 1;
    // Bytes past Data10 have no column, so they are not shown.
    const auto set = [&](int column, const QString &text) {
        if (column < FGrid->columnCount())
            FGrid->setItem(row, column, new QTableWidgetItem(text));
    };
    set(0, QString::number(ListCount));
    set(1, Hex(Addr, AddrLeng == 1 ? 2 : 4));
    set(2, QString::number(Length));
    // Data byte i goes to column 2 + i, so Data1 is column 3 and Data[0] is skipped. With Length
    // 12, bytes 11 and 12 would fall on columns 13 and 14, which set drops.
    for (int i = 1; i <= Length; ++i)
        set(2 + i, Hex(Data[i], 2));
    // Selecting the newest row keeps the latest write in view.
    FGrid->setCurrentCell(FGrid->rowCount() - 1, 0);
}

void TEasyShowSendForm::Clear()
{
    // clearContents keeps the header labels; the row count drops back to the single blank row and
    // ListCount to 0, so the next write is numbered 1 and lands in row 0.
    FGrid->clearContents();
    FGrid->setRowCount(1);
    ListCount = 0;
}

void TEasyShowSendForm::closeEvent(QCloseEvent *event)
{
    if (OnClosed)
        OnClosed();
    QWidget::closeEvent(event);
}
