#pragma once
// The raw command log ("Send Commands"): every output report written to the tool, in
// hexadecimal, while the window is open. The main window binds the command component's
// OnSendCommands to it when it shows the window; closing the window unbinds it.

#include "link/LinkTypes.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;

class TSendCommands : public QWidget {
    Q_OBJECT
public:
    explicit TSendCommands(QWidget *parent = nullptr);
    ~TSendCommands() override;

    // One report as logged: bytes 0..36 (report ID first), each two upper-case hex digits
    // and a blank.
    static QString CommandText(const TTvxByteArray &Command);

    // Appends one report and selects it.
    void LogSentCommand(const TTvxByteArray &Command);
    // Writes every line to the file, one per line; then adds and selects
    // "File saved successfully". False (and nothing added) when the file cannot be written.
    bool SaveToFile(const QString &fileName);
    void Clear();
    QStringList Lines() const;
    // First activation: takes back the placement saved in [SendComForm].
    void FormActivate();
    // "Save To File": asks for a file (confirming an overwrite) and saves the log to it.
    void SaveToFileButtonClick();

    // The app-state file whose [SendComForm] section holds the window's placement.
    QString IniFilePath;
    // Called when the window closes or is destroyed, to unbind the command log.
    std::function<void()> OnUnbind;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Relayout();

    QListWidget *FList = nullptr;
    QPushButton *FSaveButton = nullptr;
    QPushButton *FClearButton = nullptr;
    QPushButton *FCloseButton = nullptr;
    bool FSetupFormIni = true;
    bool FFormActivated = false;
    QRect FRunGeometry;
    bool FRunLTApply = false;
};

extern TSendCommands *SendCommands;
