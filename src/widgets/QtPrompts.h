#pragma once
// The real dialogs: QMessageBox and QFileDialog, parented to the active window.

#include "widgets/IPrompts.h"

#include <QStringList>

class QtPrompts final : public IPrompts {
public:
    using IPrompts::Ask;
    TPromptAnswer Ask(TPromptKind Kind, const QString &Text, TPromptButtons Buttons, TPromptDefault Default) override;
    QString OpenFile(const TFileDialogOptions &Options) override;
    QString SaveFile(const TFileDialogOptions &Options) override;

    // "Ini Files (*.ini)|*.ini" -> "Ini Files (*.ini)"; "h Files|*.h" -> "h Files (*.h)".
    static QStringList QtFilters(const QString &Filter);

private:
    QString RunFileDialog(const TFileDialogOptions &Options, bool Save);
};
