/*
 * Scopes one script call. The constructor refuses the call while a modal dialog is open, puts its
 * own script prompts in place of the current ones and hooks the message list's error callback; the
 * destructor puts both back. Errors() merges the caught error lines with the errors and warnings
 * the prompts were asked, and Fail turns them into the call's error.
 */
#include "app/ScriptAction.h"

#include "scripting/RpcError.h"
#include "widgets/TvxListBox.h"

#include <QApplication>
#include <QJsonObject>
#include <QWidget>

TScriptAction::TScriptAction(TTvxListBox &Messages, const QString &File)
    : FMessages(Messages), FFile(File), FPrevious(&Prompts())
{
    if (const QWidget *modal = QApplication::activeModalWidget())
        throw TRpcError{RpcCode::Busy,
                        QStringLiteral("A dialog waits for the user: %1").arg(modal->windowTitle()), {}};
    FPrompts.SetFile(File);
    SetPrompts(&FPrompts);
    FPreviousOnError = Messages.OnErrorItem;
    Messages.OnErrorItem = [this](QObject *Sender) {
        // The list's last item is taken as the error line just added; the earlier handler still
        // runs after it.
        FErrorLines.append(FMessages.ItemText(FMessages.Count() - 1).trimmed());
        if (FPreviousOnError)
            FPreviousOnError(Sender);
    };
}

TScriptAction::~TScriptAction()
{
    FMessages.OnErrorItem = FPreviousOnError;
    SetPrompts(FPrevious);
}

QStringList TScriptAction::Errors() const
{
    QStringList errors = FErrorLines;
    for (const TScriptPrompts::TAsked &a : FPrompts.Asked())
        if (a.Kind == TPromptKind::Error || a.Kind == TPromptKind::Warning)
            errors.append(a.Text.trimmed());
    return errors;
}

void TScriptAction::Fail(int Code, const QString &Fallback) const
{
    const QStringList errors = Errors();
    // "Device power is off!" anywhere in the errors overrides the code given.
    if (errors.contains(QLatin1String(PowerOffText)))
        throw TRpcError{RpcCode::PowerOff, QString::fromLatin1(PowerOffText), {}};
    QJsonValue data;
    if (Code == RpcCode::FileError && !FFile.isEmpty())
        data = QJsonObject{{QStringLiteral("path"), FFile}};
    throw TRpcError{Code, errors.isEmpty() ? Fallback : errors.first(), data};
}

void TScriptAction::FailOnErrors(int Code) const
{
    if (!Errors().isEmpty())
        Fail(Code, {});
}
