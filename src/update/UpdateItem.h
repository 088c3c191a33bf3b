#pragma once
// One row of the update dialog: a program with an update, its progress, and a button
// that downloads, cancels or installs. Rows go download → downloading ("Cancel") →
// install-only ("Install") or back to download (cancelled, failed) → completed.

#include "update/UpdateRecord.h"
#include "update/WebThread.h"

#include <QFrame>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TUpdaterClass;

class TUpdateItemClass : public QFrame {
    Q_OBJECT
public:
    static constexpr int RowWidth = 637;
    static constexpr int RowHeight = 35;
    static constexpr QRgb DownloadColor = 0xFFFFFF;
    static constexpr QRgb InstallColor = 0xC4FFC4;
    static constexpr QRgb ErrorColor = 0xFF7D7D;
    static constexpr QRgb CompletedColor = 0xE2E2E2;

    TUpdateItemClass(TUpdaterClass &Updater, QWidget *Parent, int ItemIndex, bool InstallOnly, int Position);
    ~TUpdateItemClass() override;

    void ItemButtonClick();
    void DownloadFinished();
    void DisableItem();
    void ClearError() { ItemError = false; }
    bool Completed() const;
    // The row's colour as shown (tests and screenshots read it).
    QColor Background() const;
    // The record this row shows.
    TUpdateRecord &Record() const;

    // Raised by the "..." button.
    std::function<void(TUpdateItemClass &)> OnOptions;

    std::unique_ptr<TWebThread> WebThread;
    TThreadCommand ThreadCommand = TThreadCommand::tcDownload;
    QString FLink; // download address, or the installer once downloaded
    QString FRegName;
    QString FDisplayName;
    QString FVersion;
    int FPosition = 0;
    int FItemIndex = 0;
    QLabel *ItemLabel = nullptr;
    QFrame *ItemShape1 = nullptr;
    QFrame *ItemShape2 = nullptr;
    QFrame *ItemShape3 = nullptr;
    QPushButton *ItemOptionsButton = nullptr;
    QPushButton *ItemButton = nullptr;
    QProgressBar *ItemProgressBar = nullptr;
    int ItemProgress = 0;
    bool ItemError = false;
    bool MD5Error = false;
    bool FDownloading = false;
    bool FInstallOnly = false;
    bool FMainGui = false;
    QString InstallFile;

private:
    enum class TBarState { Normal, Error };
    void SetBackground(QRgb Color);
    void SetProgress(int Value, TBarState State = TBarState::Normal);
    void StartDownload();
    // The download is not started; the row and the message list say why.
    void Refuse(const QString &Why);
    // Why the row's last download was refused, shown on the row; empty clears it.
    void SetRowNote(const QString &Text);
    void Install();
    void Announce();

    TUpdaterClass &FUpdater;
};
