#pragma once
// The program's dialogs when nobody sits in front of them: a script's call, or the
// program without windows. A question takes its default answer (Yes or OK, but No or
// Cancel where OK cannot be undone), a file dialog answers the file the script named
// (none: cancelled), and every text asked is kept, and printed when asked to.

#include "widgets/IPrompts.h"

#include <QString>

#include <cstdio>
#include <vector>

class TScriptPrompts : public IPrompts {
public:
    struct TAsked {
        TPromptKind Kind;
        QString Text;
    };

    // The file the next file dialogs answer; empty: they are cancelled.
    void SetFile(const QString &Path) { FFile = Path; }
    // Every text asked is also written to Stream.
    void PrintTo(FILE *Stream) { FPrint = Stream; }
    const std::vector<TAsked> &Asked() const { return FAsked; }
    // Whether a file dialog was answered.
    bool FileAsked() const { return FFileAsked; }

    TPromptAnswer Ask(TPromptKind Kind, const QString &Text, TPromptButtons Buttons, TPromptDefault Default) override;
    QString OpenFile(const TFileDialogOptions &Options) override;
    QString SaveFile(const TFileDialogOptions &Options) override;

private:
    QString FFile;
    FILE *FPrint = nullptr;
    std::vector<TAsked> FAsked;
    bool FFileAsked = false;
};
