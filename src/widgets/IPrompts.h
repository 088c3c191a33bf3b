#pragma once
// Modal message boxes and file dialogs go through one interface, so that the program
// shows real dialogs and tests answer them from a script.

#include <QString>

class QWidget;

enum class TPromptKind { Error, Warning, Information, Confirmation };
enum class TPromptButtons { Ok, OkCancel, YesNo };
enum class TPromptAnswer { Ok, Cancel, Yes, No };
// Which button Return presses. Refuse makes Cancel (or No) the default and the Escape
// action, for questions whose OK cannot be undone.
enum class TPromptDefault { Accept, Refuse };

struct TFileDialogOptions {
    QString Title;
    // Filter pairs as "Description|pattern|Description|pattern", e.g.
    // "Ini Files (*.ini)|*.ini"; several patterns in one pair are separated by ';'.
    QString Filter;
    // Extension added when the user types a name without one ("ini", "h").
    QString DefaultExt;
    // File name (with or without folder) the dialog starts on.
    QString FileName;
    QString InitialDir;
    // Save only: ask before replacing an existing file.
    bool OverwritePrompt = true;
};

class IPrompts {
public:
    virtual ~IPrompts() = default;

    // Shows Text and returns the button the user chose.
    virtual TPromptAnswer Ask(TPromptKind Kind, const QString &Text, TPromptButtons Buttons,
                              TPromptDefault Default) = 0;
    TPromptAnswer Ask(TPromptKind Kind, const QString &Text, TPromptButtons Buttons)
    {
        return Ask(Kind, Text, Buttons, TPromptDefault::Accept);
    }
    // The chosen file, or empty when the user cancelled.
    virtual QString OpenFile(const TFileDialogOptions &Options) = 0;
    virtual QString SaveFile(const TFileDialogOptions &Options) = 0;

    void Error(const QString &Text) { Ask(TPromptKind::Error, Text, TPromptButtons::Ok); }
    void Warning(const QString &Text) { Ask(TPromptKind::Warning, Text, TPromptButtons::Ok); }
    void Information(const QString &Text) { Ask(TPromptKind::Information, Text, TPromptButtons::Ok); }
    // Yes/No question; true for Yes.
    bool Confirm(const QString &Text)
    {
        return Ask(TPromptKind::Confirmation, Text, TPromptButtons::YesNo) == TPromptAnswer::Yes;
    }
    // OK/Cancel question; true for OK.
    bool ConfirmOkCancel(const QString &Text)
    {
        return Ask(TPromptKind::Confirmation, Text, TPromptButtons::OkCancel) == TPromptAnswer::Ok;
    }
    // Warning with Yes/No; true for Yes.
    bool WarningYesNo(const QString &Text)
    {
        return Ask(TPromptKind::Warning, Text, TPromptButtons::YesNo) == TPromptAnswer::Yes;
    }
};

// The prompts in use: the Qt dialogs unless a test installed others.
IPrompts &Prompts();
// Install prompts (nullptr restores the Qt dialogs). The caller keeps ownership.
void SetPrompts(IPrompts *Value);
