/*
 * Answers the program's dialogs without a user. Each question is recorded, optionally echoed, and
 * given its default answer, and file dialogs return the script's path.
 */
#include "app/ScriptPrompts.h"

TPromptAnswer TScriptPrompts::Ask(TPromptKind Kind, const QString &Text, TPromptButtons Buttons, TPromptDefault Default)
{
    FAsked.push_back({Kind, Text});
    if (FPrint) {
        // Newlines become spaces, so each prompt prints as one line.
        std::fprintf(FPrint, "kvr731: %s\n", qPrintable(QString(Text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(FPrint);
    }
    const bool accept = Default == TPromptDefault::Accept;
    switch (Buttons) {
    case TPromptButtons::Ok:
        return TPromptAnswer::Ok;
    case TPromptButtons::OkCancel:
        return accept ? TPromptAnswer::Ok : TPromptAnswer::Cancel;
    case TPromptButtons::YesNo:
        return accept ? TPromptAnswer::Yes : TPromptAnswer::No;
    }
    // Reached only for a Buttons value outside the three cases.
    return TPromptAnswer::Cancel;
}

QString TScriptPrompts::OpenFile(const TFileDialogOptions &)
{
    FFileAsked = true;
    return FFile;
}

QString TScriptPrompts::SaveFile(const TFileDialogOptions &Options)
{
    FFileAsked = true;
    // A name typed without its extension gets the dialog's, as in the dialog.
    if (!FFile.isEmpty() && !Options.DefaultExt.isEmpty() && !FFile.section(QLatin1Char('/'), -1).contains(QLatin1Char('.')))
        return FFile + QLatin1Char('.') + Options.DefaultExt;
    return FFile;
}
