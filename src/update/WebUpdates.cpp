/*
 * Connects the update checker to the dialog and to the main window. Start creates a TUpdaterClass,
 * routes its hooks back to the methods here, gives it to the dialog and starts a check.
 * CheckFinished then rebuilds the row widgets from the records and decides whether the dialog
 * shows. UpdatesItemsProgess folds the state of every row into one taskbar state and records it in
 * TaskBarState: 0 none, 1 install ready, 2 downloading, 4 error. DownloadCompleteTimer runs that
 * refresh once more 3 s later. Destroying the dialog frees the checker, and the destructor then
 * skips its own cleanup.
 */
#include "update/WebUpdates.h"

#include "update/InstallerArchive.h"
#include "update/UpdateItem.h"
#include "update/WebUpdaterUnit.h"
#include "widgets/IPrompts.h"

#include <QCheckBox>
#include <QPushButton>

#include <cmath>

using Platform::TTaskbarState;

TWebUpdates::TWebUpdates(TWebUpdaterDialog &Dialog, std::unique_ptr<Platform::ITaskbarProgress> Taskbar,
                         QObject *Parent)
    : QObject(Parent), FDialog(Dialog), FTaskbar(std::move(Taskbar))
{
    // With no taskbar given, this falls back to the launcher entry when it is available; otherwise
    // FTaskbar stays null and TaskbarSupport stays false, which keeps every caller away from
    // SetTaskbar.
    if (!FTaskbar && Platform::LauncherEntryProgress::Available())
        FTaskbar = std::make_unique<Platform::LauncherEntryProgress>();
    TaskbarSupport = FTaskbar != nullptr;
    RunInstaller = [](const QString &FileName) { return InstallerArchive::RunInstaller(FileName); };
    DownloadCompleteTimer = new QTimer(this);
    DownloadCompleteTimer->setObjectName(QStringLiteral("DownloadCompleteTimer"));
    DownloadCompleteTimer->setSingleShot(true);
    DownloadCompleteTimer->setInterval(3000);
    connect(DownloadCompleteTimer, &QTimer::timeout, this, [this] {
        DownloadCompleteTimer->stop();
        // On this second pass with TaskBarState 1, an install-ready list turns the bar from busy
        // to full, or clears it while the dialog is hidden.
        UpdatesItemsProgess();
    });
    // The windows go before the main window at the end of the program: the checker and
    // its rows go with the dialog.
    connect(&FDialog, &QObject::destroyed, this, [this] {
        // Marks the dialog as gone so the destructor does not touch it.
        FDialogGone = true;
        WebUpdater.reset();
    });
    FDialog.OnClosed = [this] {
        // Closing while a row downloads leaves the taskbar and the rows' errors as they are.
        if (WebUpdater && WebUpdater->CheckIsItemsBusy())
            return;
        ClearTaskbar();
        if (WebUpdater)
            WebUpdater->ClearItemsError();
    };
}

TWebUpdates::~TWebUpdates()
{
    if (FDialogGone)
        return;
    // The dialog can outlive this object, so its callback, which captures this, is removed first.
    FDialog.OnClosed = nullptr;
    FormClose();
}

void TWebUpdates::Start(const QString &AppVersion, const QString &LocalDataPath)
{
    TWebSettings settings;
    settings.LocalDataPath = LocalDataPath;
    // Replaces any earlier checker; only the data path is set, so the size limit and timeout keep
    // their defaults.
    WebUpdater = std::make_unique<TUpdaterClass>(AppVersion, settings);
    WebUpdater->OnCheckFinished = [this] { CheckFinished(); };
    TUpdateHooks &hooks = WebUpdater->Hooks;
    hooks.OnItemsChanged = [this] {
        UpdateDownloadAll();
        ReCheckUpdates();
    };
    hooks.OnProgress = [this] { UpdatesItemsProgess(); };
    hooks.OnShowDialog = [this] { UpdatesAvailable1Click(); };
    hooks.OnInfo = [this](const QString &text) {
        if (OnInfo)
            OnInfo(text);
    };
    hooks.OnError = [this](const QString &text) {
        if (OnError)
            OnError(text);
    };
    hooks.OnCloseMain = [this] {
        if (OnCloseMain)
            OnCloseMain();
    };
    // Gives false when RunInstaller has been cleared.
    hooks.RunInstaller = [this](const QString &FileName) { return RunInstaller && RunInstaller(FileName); };
    // The dialog gets the checker before the check starts, so Download All and the row menu can
    // reach it.
    FDialog.SetUpdater(WebUpdater.get());
    WebUpdater->CheckForUpdates();
}

void TWebUpdates::UpdateDownloadAll()
{
    FDialog.DownloadAllButton->setEnabled(WebUpdater && WebUpdater->CheckAvailableDownload()
                                          && !WebUpdater->CheckIsItemsBusy());
}

void TWebUpdates::CheckForUpdates()
{
    // A non-zero ThreadID means a check is still running; CheckFinished sets it back to 0.
    if (!WebUpdater || WebUpdater->ThreadID != 0)
        return;
    // While a row downloads or shows an error, its rows are kept and only brought up again, not
    // checked again.
    if (WebUpdater->CheckIsItemsBusy() || WebUpdater->CheckIsItemsError()) {
        UpdateDownloadAll();
        ReCheckUpdates();
        FDialog.ShowUpdates();
        return;
    }
    // Old rows go before the new check, and the two flags mark the check as one the user asked
    // for.
    WebUpdater->RemoveItems();
    FDialog.RowsChanged();
    WebUpdater->WebGuiUpdate = true;
    WebUpdater->ManualCheck = true;
    WebUpdater->CheckForUpdates();
}

void TWebUpdates::CheckFinished()
{
    TUpdaterClass &u = *WebUpdater;
    u.RemoveItems();
    // One slot per record, indexed by record number; records without an update leave their slot
    // empty. E.g. if only records 0 and 2 need updates, slots 0 and 2 get rows placed at RowTop(0)
    // and RowTop(1).
    u.UpdateItems.resize(std::max(0, u.UpdateRecordCount));
    int row = 0;
    // Also bounded by the records actually held, in case the count is larger.
    for (int i = 0; i < u.UpdateRecordCount && i < int(u.UpdateRecord.size()); ++i) {
        const TUpdateRecord &r = u.UpdateRecord[i];
        if (!r.UpdateRequired || r.NotAvailable)
            continue;
        auto *item = new TUpdateItemClass(u, FDialog.RowParent(), i, r.InstallOnly, TWebUpdaterDialog::RowTop(row++));
        item->OnOptions = [this](TUpdateItemClass &Item) { FDialog.ItemOptionsClick(Item); };
        u.UpdateItems[i] = item;
    }
    FDialog.RowsChanged();
    UpdateDownloadAll();
    ReCheckUpdates();

    if (row > 0) {
        // A manual check always shows; an automatic one shows unless "Don't show" is set, and with
        // "Only show..." set only when CheckIsMainGUI is true.
        const bool show = u.ManualCheck
                          || (!FDialog.DontShowCheck->isChecked()
                              && (!FDialog.OnlyMainCheck->isChecked() || u.CheckIsMainGUI()));
        if (show)
            FDialog.ShowUpdates();
    } else if (!u.ManualCheck) {
        // An automatic check that found nothing stays silent.
        u.RemoveItems();
    } else if (u.Reached) {
        FDialog.ShowUpdates();
        Prompts().Information(
            QStringLiteral("You are running the latest version(s) of Tolvex software available on the internet."));
    } else {
        FDialog.ShowUpdates();
        u.Error = true;
        UpdatesItemsProgess();
        Prompts().Warning(QStringLiteral("Oops! Something went wrong while trying to check for updates on the internet..."));
    }
    // Clearing ThreadID lets the next CheckForUpdates run.
    u.ThreadID = 0;
    UpdatesItemsProgess();
}

void TWebUpdates::ReCheckUpdates()
{
    bool pending = false;
    if (WebUpdater)
        for (TUpdateItemClass *item : WebUpdater->Items())
            pending |= !item->Completed();
    if (OnUpdatesAvailable)
        OnUpdatesAvailable(pending);
}

void TWebUpdates::UpdatesAvailable1Click()
{
    // A hidden dialog gets a full check, which shows it; a visible one is only raised.
    if (!FDialog.isVisible())
        CheckForUpdates();
    else
        FDialog.ShowUpdates();
}

void TWebUpdates::SetTaskbar(TTaskbarState State, int Value)
{
    FTaskbar->SetProgressState(State);
    // A negative Value leaves the bar's value as it was; values are percentages of 100.
    if (Value >= 0)
        FTaskbar->SetProgressValue(quint64(Value), 100);
}

void TWebUpdates::UpdatesItemsProgess()
{
    if (!TaskbarSupport || !WebUpdater)
        return;
    int rows = 0;
    int downloadingRows = 0;
    int sum = 0;
    bool error = false;
    bool downloading = false;
    bool installOnly = false;
    for (TUpdateItemClass *item : WebUpdater->Items()) {
        ++rows;
        // An error row clears the downloading and install flags gathered from the rows before it;
        // rows after it can set them again.
        if (item->ItemError) {
            error = true;
            downloading = false;
            installOnly = false;
        } else if (item->FDownloading) {
            downloading = true;
            sum += item->ItemProgress;
            ++downloadingRows;
        } else if (item->FInstallOnly) {
            installOnly = true;
        }
    }
    // With no rows, only a checker error changes the taskbar.
    if (rows == 0) {
        if (WebUpdater->Error) {
            SetTaskbar(TTaskbarState::Error, 100);
            TaskBarState = 4;
        }
        return;
    }
    if (downloading) {
        // Rounded to the nearest, ties to even.
        SetTaskbar(TTaskbarState::Normal, int(std::nearbyint(double(sum) / downloadingRows)));
        TaskBarState = 2;
    } else if (error) {
        SetTaskbar(TTaskbarState::Error, 100);
        TaskBarState = 4;
    } else if (installOnly) {
        // After an automatic check whose options keep the dialog hidden, the taskbar is left
        // alone.
        if (!WebUpdater->ManualCheck
            && (FDialog.DontShowCheck->isChecked()
                || (FDialog.OnlyMainCheck->isChecked() && !WebUpdater->CheckIsMainGUI())))
            return;
        if (!FDialog.isVisible())
            UpdatesAvailable1Click();
        // The first pass shows a busy bar and starts the timer; the timer's pass finds
        // TaskBarState 1 and shows a full bar.
        if (TaskBarState == 1) {
            SetTaskbar(TTaskbarState::Normal, 100);
            if (!FDialog.isVisible())
                ClearTaskbar();
        } else {
            SetTaskbar(TTaskbarState::Indeterminate);
            TaskBarState = 1;
            DownloadCompleteTimer->start();
        }
    } else if (FDialog.isVisible() && WebUpdater->WebGuiUpdate) {
        // A paused full bar while the dialog is open after a user-requested check; TaskBarState is
        // left unchanged.
        SetTaskbar(TTaskbarState::Paused, 100);
    } else {
        SetTaskbar(TTaskbarState::NoProgress);
        TaskBarState = 0;
    }
}

void TWebUpdates::ClearTaskbar()
{
    // Stops any pending refresh so it cannot bring the bar back.
    DownloadCompleteTimer->stop();
    if (TaskbarSupport)
        SetTaskbar(TTaskbarState::NoProgress);
    TaskBarState = 0;
}

bool TWebUpdates::FormCloseQuery()
{
    if (WebUpdater && WebUpdater->CheckIsItemsBusy()) {
        Prompts().Warning(QStringLiteral("An update is busy downloading, please cancel the download before exiting the "
                                         "program or wait for it to finish."));
        FDialog.ShowUpdates();
        return false;
    }
    // No download is running, so a list check still in progress is stopped.
    if (WebUpdater && WebUpdater->WebThread)
        WebUpdater->Terminate();
    return true;
}

void TWebUpdates::FormClose()
{
    if (!WebUpdater)
        return;
    // The rows go first, then the dialog drops its pointer, and only then is the checker freed.
    WebUpdater->RemoveItems();
    FDialog.SetUpdater(nullptr);
    WebUpdater.reset();
}
