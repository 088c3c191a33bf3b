#pragma once
// Prompts for tests: records every question and file dialog, and answers from a script
// queued in advance. With the script empty, questions get the safe answer (No / Cancel)
// and file dialogs are cancelled.

#include "widgets/IPrompts.h"

#include <QStringList>

#include <deque>
#include <vector>

class ScriptedPrompts final : public IPrompts {
public:
    enum class TRequest { Message, OpenFile, SaveFile };
    struct TRecord {
        TRequest Request = TRequest::Message;
        TPromptKind Kind = TPromptKind::Information;
        TPromptButtons Buttons = TPromptButtons::Ok;
        TPromptDefault Default = TPromptDefault::Accept;
        QString Text;              // message text
        TFileDialogOptions Dialog; // file dialogs
        TPromptAnswer Answer = TPromptAnswer::Ok;
        QString FileAnswer;
    };

    using IPrompts::Ask;
    TPromptAnswer Ask(TPromptKind Kind, const QString &Text, TPromptButtons Buttons, TPromptDefault Default) override;
    QString OpenFile(const TFileDialogOptions &Options) override;
    QString SaveFile(const TFileDialogOptions &Options) override;

    // Answers given in order to the questions with more than one button.
    void QueueAnswer(TPromptAnswer Answer) { FAnswers.push_back(Answer); }
    // File names given in order to open and save dialogs; an empty name cancels.
    void QueueFile(const QString &FileName) { FFiles.push_back(FileName); }

    const std::vector<TRecord> &Records() const { return FRecords; }
    // Texts of the message boxes shown, in order.
    QStringList Messages() const;
    void Clear();

private:
    QString NextFile(TRequest Request, const TFileDialogOptions &Options);

    std::deque<TPromptAnswer> FAnswers;
    std::deque<QString> FFiles;
    std::vector<TRecord> FRecords;
};
