/*
 * Test double for IPrompts. Every call appends a TRecord. Multi-button questions take the next
 * queued answer, and file dialogs take the next queued name. The answer queue and the file queue
 * are separate, so each is consumed in its own order.
 */
#include "widgets/ScriptedPrompts.h"

TPromptAnswer ScriptedPrompts::Ask(TPromptKind Kind, const QString &Text, TPromptButtons Buttons,
                                   TPromptDefault Default)
{
    TRecord r;
    r.Kind = Kind;
    r.Buttons = Buttons;
    r.Default = Default;
    r.Text = Text;
    // A lone OK button consumes no queued answer, so queued answers line up only with questions
    // that have a choice.
    if (Buttons == TPromptButtons::Ok) {
        r.Answer = TPromptAnswer::Ok;
    } else if (!FAnswers.empty()) {
        r.Answer = FAnswers.front();
        FAnswers.pop_front();
    } else {
        // With the queue empty, the question gets the refusing answer: No for YesNo, Cancel for
        // OkCancel.
        r.Answer = Buttons == TPromptButtons::YesNo ? TPromptAnswer::No : TPromptAnswer::Cancel;
    }
    FRecords.push_back(r);
    return r.Answer;
}

QString ScriptedPrompts::NextFile(TRequest Request, const TFileDialogOptions &Options)
{
    TRecord r;
    r.Request = Request;
    r.Dialog = Options;
    // With no name queued, FileAnswer stays empty, which callers read as a cancelled dialog.
    if (!FFiles.empty()) {
        r.FileAnswer = FFiles.front();
        FFiles.pop_front();
    }
    FRecords.push_back(r);
    return r.FileAnswer;
}

QString ScriptedPrompts::OpenFile(const TFileDialogOptions &Options)
{
    return NextFile(TRequest::OpenFile, Options);
}

QString ScriptedPrompts::SaveFile(const TFileDialogOptions &Options)
{
    return NextFile(TRequest::SaveFile, Options);
}

QStringList ScriptedPrompts::Messages() const
{
    QStringList texts;
    for (const TRecord &r : FRecords)
        if (r.Request == TRequest::Message)
            texts << r.Text;
    return texts;
}

void ScriptedPrompts::Clear()
{
    FAnswers.clear();
    FFiles.clear();
    FRecords.clear();
}
