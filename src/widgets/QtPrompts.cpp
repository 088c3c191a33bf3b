/*
 * Sends every prompt either to the test prompts installed by SetPrompts or to one process-wide
 * QtPrompts. The Qt side works in three steps. Ask maps the kind to an icon and caption, and the
 * buttons to QMessageBox standard buttons. It then runs the box modally and maps the pressed
 * button back to a TPromptAnswer. The file dialogs turn the pipe-separated filter into Qt name
 * filters, apply each non-empty option and run modally.
 */
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace {
QtPrompts TheQtPrompts;
// Not owned: the caller of SetPrompts must keep it alive while it is installed, or reset it to
// nullptr.
IPrompts *Installed = nullptr;
} // namespace

IPrompts &Prompts()
{
    return Installed ? *Installed : TheQtPrompts;
}

void SetPrompts(IPrompts *Value)
{
    Installed = Value;
}

TPromptAnswer QtPrompts::Ask(TPromptKind Kind, const QString &Text, TPromptButtons Buttons, TPromptDefault Default)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString caption = QStringLiteral("Information");
    switch (Kind) {
    case TPromptKind::Error:
        icon = QMessageBox::Critical;
        caption = QStringLiteral("Error");
        break;
    case TPromptKind::Warning:
        icon = QMessageBox::Warning;
        caption = QStringLiteral("Warning");
        break;
    case TPromptKind::Information:
        break;
    case TPromptKind::Confirmation:
        icon = QMessageBox::Question;
        caption = QStringLiteral("Confirm");
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (Buttons == TPromptButtons::OkCancel)
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
    else if (Buttons == TPromptButtons::YesNo)
        buttons = QMessageBox::Yes | QMessageBox::No;

    QMessageBox box(icon, caption, Text, buttons, QApplication::activeWindow());
    // Refuse is ignored with a lone OK button, since there is no other button to make the default.
    if (Default == TPromptDefault::Refuse && Buttons != TPromptButtons::Ok) {
        const QMessageBox::StandardButton safe = Buttons == TPromptButtons::YesNo ? QMessageBox::No : QMessageBox::Cancel;
        box.setDefaultButton(safe);
        box.setEscapeButton(safe);
    }
    // exec returns the pressed standard button. Escape without an escape button, or closing the
    // window, lands in the default branch.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TPromptAnswer::Yes;
    case QMessageBox::No:
        return TPromptAnswer::No;
    case QMessageBox::Ok:
        return TPromptAnswer::Ok;
    default:
        // Escape or the window's close button: the safe answer.
        return Buttons == TPromptButtons::YesNo ? TPromptAnswer::No
               : Buttons == TPromptButtons::OkCancel ? TPromptAnswer::Cancel
                                                     : TPromptAnswer::Ok;
    }
}

QStringList QtPrompts::QtFilters(const QString &Filter)
{
    QStringList result;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // Parts are read two at a time, and an unpaired last part is dropped. For example, "A|*.a|B"
    // splits into 3 parts: i=0 gives A's filter, and i=2 stops because 3 < 3 is false.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        // Qt separates patterns with spaces, so "*.ini;*.txt" becomes "*.ini *.txt".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already ends in a parenthesised part is used as it stands, so "Ini
        // Files (*.ini)" is not given its patterns twice.
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            result << description;
        else
            result << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

QString QtPrompts::RunFileDialog(const TFileDialogOptions &Options, bool Save)
{
    QFileDialog dialog(QApplication::activeWindow(), Options.Title);
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtFilters(Options.Filter);
    // An empty or unpaired filter leaves the dialog's own default filter in place.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!Options.DefaultExt.isEmpty())
        dialog.setDefaultSuffix(Options.DefaultExt);
    if (!Options.InitialDir.isEmpty())
        dialog.setDirectory(Options.InitialDir);
    if (!Options.FileName.isEmpty())
        dialog.selectFile(Options.FileName);
    if (Save && !Options.OverwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancel, or an accepted dialog with no selection, returns an empty string, which callers read
    // as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::OpenFile(const TFileDialogOptions &Options)
{
    return RunFileDialog(Options, false);
}

QString QtPrompts::SaveFile(const TFileDialogOptions &Options)
{
    return RunFileDialog(Options, true);
}
