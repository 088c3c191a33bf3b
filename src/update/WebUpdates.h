#pragma once
// The main window's side of software updates: it owns the update checker (created on the
// first activation, freed at close), decides when the dialog shows after a check, keeps
// the "Updates Available" menu entry, and mirrors the rows' progress on the launcher icon.

#include "platform/TaskbarProgress.h"
#include "update/UpdaterClass.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class TWebUpdaterDialog;

class TWebUpdates : public QObject {
    Q_OBJECT
public:
    // Taskbar: where progress shows; nothing means the launcher entry when a session bus
    // is there, else no taskbar progress at all.
    TWebUpdates(TWebUpdaterDialog &Dialog, std::unique_ptr<Platform::ITaskbarProgress> Taskbar = {},
                QObject *Parent = nullptr);
    ~TWebUpdates() override;

    // Creates the checker and starts the automatic check.
    void Start(const QString &AppVersion, const QString &LocalDataPath);

    // The manual check (Help menu, About box, "Updates Available").
    void CheckForUpdates();
    // The end of a list check.
    void CheckFinished();
    // Shows "Updates Available" while a row is not completed.
    void ReCheckUpdates();
    void UpdatesAvailable1Click();
    // Refreshes the taskbar progress from the rows.
    void UpdatesItemsProgess();
    void ClearTaskbar();
    // False (after telling the user) while a download runs; else stops a running check.
    bool FormCloseQuery();
    // Removes the rows and frees the checker.
    void FormClose();

    // The main window's parts; each called only when assigned.
    std::function<void(bool Visible)> OnUpdatesAvailable;
    std::function<void(const QString &)> OnInfo;
    std::function<void(const QString &)> OnError;
    std::function<void()> OnCloseMain;
    // Starts an installer without waiting for it; tests replace it.
    std::function<bool(const QString &FileName)> RunInstaller;

    std::unique_ptr<TUpdaterClass> WebUpdater;
    bool TaskbarSupport = false;
    int TaskBarState = 0;
    QTimer *DownloadCompleteTimer = nullptr;

private:
    void UpdateDownloadAll();
    void SetTaskbar(Platform::TTaskbarState State, int Value = -1);

    TWebUpdaterDialog &FDialog;
    bool FDialogGone = false;
    std::unique_ptr<Platform::ITaskbarProgress> FTaskbar;
};
