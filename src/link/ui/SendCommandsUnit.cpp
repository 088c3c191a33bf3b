/*
 * Keeps a monospaced list of the commands sent to the tool, one hexadecimal line per command, and
 * lets the user save that list as text or clear it. LogSentCommand formats a command with
 * CommandText and appends it; SaveToFile writes Lines() through WholeFile and appends a status
 * line. The window's placement is read from the ini file on its first activation and written back
 * in the destructor, but only if the window was ever activated. Between a close and the next show,
 * closeEvent and showEvent carry its position over in FRunGeometry. OnUnbind runs on every close
 * and again on destruction.
 */
#include "link/ui/SendCommandsUnit.h"

#include "core/IniFile.h"
#include "core/Tolvex.h"
#include "core/WholeFile.h"
#include "platform/Monitors.h"
#include "platform/WindowPlacement.h"
#include "widgets/IPrompts.h"
#include "widgets/FileFolders.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

TSendCommands *SendCommands = nullptr;

namespace {
const QString PlacementSection = QStringLiteral("SendComForm");
// Each logged byte takes three characters, so a full line is 111 characters long.
constexpr int LoggedBytes = 37;
constexpr int Margin = 6;
} // namespace

TSendCommands::TSendCommands(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SendCommands"));
    setWindowTitle(QStringLiteral("Send Commands"));
    resize(760, 420);
    setMinimumSize(360, 160);

    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("SendList"));
    FList->setAccessibleName(QStringLiteral("Sent commands"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(11);
    FList->setFont(mono);
    FList->setUniformItemSizes(true);
    FList->setStyleSheet(QStringLiteral("QListWidget::item { height: 14px; }"));

    FSaveButton = new QPushButton(QStringLiteral("Save To File"), this);
    FSaveButton->setObjectName(QStringLiteral("SaveButton"));
    FClearButton = new QPushButton(QStringLiteral("Clear"), this);
    FClearButton->setObjectName(QStringLiteral("ClearButton"));
    FCloseButton = new QPushButton(QStringLiteral("Close"), this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    for (QPushButton *b : {FSaveButton, FClearButton, FCloseButton})
        b->setFixedSize(100, 26);

    connect(FSaveButton, &QPushButton::clicked, this, &TSendCommands::SaveToFileButtonClick);
    connect(FClearButton, &QPushButton::clicked, this, &TSendCommands::Clear);
    connect(FCloseButton, &QPushButton::clicked, this, &QWidget::close);

    Relayout();
}

TSendCommands::~TSendCommands()
{
    // OnUnbind also runs in closeEvent, so it may be called twice and must tolerate that.
    if (OnUnbind)
        OnUnbind();
    // A window that was never activated was never placed from the ini file, so its default
    // geometry does not overwrite the saved one.
    if (FFormActivated && !IniFilePath.isEmpty()) {
        IniFile ini(IniFilePath);
        Platform::WriteSavedPlacement(ini, PlacementSection, QRect(pos(), size()), isMaximized());
    }
}

QString TSendCommands::CommandText(const TTvxByteArray &Command)
{
    QString line;
    line.reserve(LoggedBytes * 3);
    // Every byte, the last one included, gets a trailing blank: 0x0a gives "0A ".
    for (int i = 0; i < LoggedBytes; ++i)
        line += QStringLiteral("%1 ").arg(Command[i], 2, 16, QLatin1Char('0')).toUpper();
    return line;
}

void TSendCommands::LogSentCommand(const TTvxByteArray &Command)
{
    FList->addItem(CommandText(Command));
    FList->setCurrentRow(FList->count() - 1);
}

bool TSendCommands::SaveToFile(const QString &fileName)
{
    // Whole or not at all, so a failed save never costs the user the old file.
    QByteArray text;
    // Every line ends in '\n', the last one too, and is written as UTF-8.
    for (const QString &line : Lines())
        text += line.toUtf8() + '\n';
    QString error;
    // On failure the error text is appended to the log itself, so a later successful save will
    // contain it.
    if (!WholeFile::Save(fileName, text, &error)) {
        FList->addItem(QStringLiteral("File could not be saved: ") + error);
        FList->setCurrentRow(FList->count() - 1);
        return false;
    }
    FList->addItem(QStringLiteral("File saved successfully"));
    FList->setCurrentRow(FList->count() - 1);
    return true;
}

void TSendCommands::Clear() { FList->clear(); }

QStringList TSendCommands::Lines() const
{
    QStringList lines;
    lines.reserve(FList->count());
    for (int i = 0; i < FList->count(); ++i)
        lines.append(FList->item(i)->text());
    return lines;
}

void TSendCommands::SaveToFileButtonClick()
{
    TFileDialogOptions options;
    options.Title = QStringLiteral("Save To File");
    options.Filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    options.DefaultExt = QStringLiteral("txt");
    options.OverwritePrompt = true;
    // An empty name means the dialog was cancelled, and nothing is saved.
    const QString fileName = FileFolders::SaveFile(TFileKind::CommandLog, options);
    if (!fileName.isEmpty())
        SaveToFile(fileName);
}

bool TSendCommands::event(QEvent *e)
{
    // Every activation goes through FormActivate, but only the first one reads the ini file.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TSendCommands::FormActivate()
{
    // Set first, so the destructor saves the placement even when this activation restores nothing.
    FFormActivated = true;
    if (!FSetupFormIni)
        return;
    // Cleared before the read, so a damaged section is not tried again on later activations.
    FSetupFormIni = false;
    if (IniFilePath.isEmpty())
        return;
    try {
        const IniFile ini(IniFilePath);
        // The current geometry and the monitor rectangles are passed in. Any kind other than
        // Normal or Maximized leaves the window where it is.
        const auto p = Platform::ReadSavedPlacement(ini, PlacementSection, QRect(pos(), size()), Platform::MonitorRects());
        if (p.kind == Platform::TSavedPlacement::Kind::Normal) {
            move(p.geometry.topLeft());
            resize(p.geometry.size());
        } else if (p.kind == Platform::TSavedPlacement::Kind::Maximized) {
            move(p.geometry.topLeft());
            showMaximized();
        }
    } catch (const Tolvex::EConvertError &) {
        // A damaged placement only costs the window its old position.
    }
}

void TSendCommands::showEvent(QShowEvent *event)
{
    // Only the first show after a close moves the window back to where it was closed; its size is
    // not set here.
    if (FRunLTApply) {
        FRunLTApply = false;
        move(FRunGeometry.topLeft());
    }
    QWidget::showEvent(event);
}

void TSendCommands::closeEvent(QCloseEvent *event)
{
    if (OnUnbind)
        OnUnbind();
    FRunGeometry = QRect(pos(), size());
    FRunLTApply = true;
    QWidget::closeEvent(event);
}

void TSendCommands::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void TSendCommands::Relayout()
{
    // Buttons 5 pixels under the list: Save at its left edge, Close at its right, Clear centred.
    const int buttonH = FSaveButton->height();
    // Worked example for 760 by 420 with 26-pixel buttons: the list is 748 by 377 at (6, 6), and
    // the buttons sit at y 388, with Save at x 6, Clear at 330 and Close at 654. The minimum size
    // of 360 by 160 still leaves the list 117 pixels high.
    const QRect list(Margin, Margin, width() - 2 * Margin, height() - 2 * Margin - 5 - buttonH);
    FList->setGeometry(list);
    const int top = list.bottom() + 1 + 5;
    FSaveButton->move(list.left(), top);
    FCloseButton->move(list.right() + 1 - FCloseButton->width(), top);
    FClearButton->move(list.left() + (list.width() - FClearButton->width()) / 2, top);
}
