/*
 * Builds the start-up mode window at a fixed 360 by 150 size. An information icon sits beside a
 * column holding a bold title, a wrapped explanation and a red note, with a default OK button
 * below that accepts the dialog. The note starts hidden and is reached from outside only through
 * NoteLabel(). The finished window is centred on the primary screen's available area.
 */
#include "dialogs/StartupUnit.h"

#include "widgets/TvxFont.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TStartupForm *StartupForm = nullptr;

TStartupForm::TStartupForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("StartupForm"));
    setWindowTitle(QStringLiteral("Start Up Mode"));
    setFixedSize(360, 150);
    setFont(TahomaPixelFont(11));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("StartupImage"));
    icon->setAccessibleName(QStringLiteral("Information"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto *title = new QLabel(QStringLiteral("Start Up Mode"), this);
    title->setObjectName(QStringLiteral("TitleLabel"));
    QFont bold = title->font();
    bold.setBold(true);
    // The application font may be sized in pixels, where pointSize() reads -1.
    if (bold.pixelSize() > 0)
        bold.setPixelSize(bold.pixelSize() + 1);
    else
        bold.setPointSizeF(bold.pointSizeF() + 1);
    title->setFont(bold);

    auto *info = new QLabel(QStringLiteral("The application applies the selected settings file once the device "
                                           "has started streaming."),
                            this);
    info->setObjectName(QStringLiteral("InfoLabel"));
    info->setWordWrap(true);

    FNoteLabel = new QLabel(QStringLiteral("Note: select \"Default Device Setup\" when loading settings from a file "
                                           "on start up."),
                            this);
    FNoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    FNoteLabel->setWordWrap(true);
    QPalette red = FNoteLabel->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x10));
    FNoteLabel->setPalette(red);
    // The stretch after it in the text column takes its space while it is hidden, and the fixed
    // size keeps the window from growing when it is shown.
    FNoteLabel->setVisible(false);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(info);
    text->addWidget(FNoteLabel);
    text->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    // Stretch factor 1 gives the text column all the width the icon does not use.
    row->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *main = new QVBoxLayout(this);
    main->addLayout(row, 1);
    main->addLayout(buttons);

    // With the fixed size, rect().center() is (179, 74). On an available area of 1920 by 1040 at
    // the origin, whose centre is (959, 519), the window moves to (780, 445). Without a primary
    // screen it stays where Qt places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
