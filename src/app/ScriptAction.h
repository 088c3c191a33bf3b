#pragma once
// One script call that acts on the program as a user would. While it lasts, the
// dialogs it meets are answered by script prompts (the file the call names, questions
// with their default answer) and the error lines it adds to the message list are kept,
// so that a failure is answered with the program's own text. A call that arrives while
// a dialog waits for the user is refused as busy.

#include "app/ScriptPrompts.h"

#include <QString>
#include <QStringList>

#include <functional>

class IPrompts;
class QObject;
class TTvxListBox;

class TScriptAction {
public:
    static constexpr const char *PowerOffText = "Device power is off!";

    explicit TScriptAction(TTvxListBox &Messages, const QString &File = {});
    ~TScriptAction();
    TScriptAction(const TScriptAction &) = delete;
    TScriptAction &operator=(const TScriptAction &) = delete;

    // The error lines added to the message list, then the errors and warnings shown in
    // dialogs, in order.
    QStringList Errors() const;
    bool FileAsked() const { return FPrompts.FileAsked(); }
    // Throws the call's failure: the first error's text (Fallback when there is none),
    // with PowerOff for "Device power is off!" and Code otherwise. A file error of a
    // call that names a file carries it as data {"path": ...}.
    [[noreturn]] void Fail(int Code, const QString &Fallback) const;
    // Fail when any error was shown.
    void FailOnErrors(int Code) const;

private:
    TTvxListBox &FMessages;
    QString FFile;
    TScriptPrompts FPrompts;
    IPrompts *FPrevious;
    std::function<void(QObject *)> FPreviousOnError;
    QStringList FErrorLines;
};
