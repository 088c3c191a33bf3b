#pragma once
// The update checker: starts list checks on a worker, keeps the records of the last
// check and the dialog's rows, and answers questions about the rows. The main window
// creates it on its first activation and frees it when it closes.

#include "update/UpdateRecord.h"
#include "update/WebThread.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class TUpdateItemClass;

// The address of the version list: the maker's web site, or the base in
// KVR731_UPDATE_URL (tests, private mirrors), plus the fixed path.
QUrl UpdateListUrl();

// What the rows need from the program around them; each is called only when assigned.
struct TUpdateHooks {
    std::function<void()> OnItemsChanged;        // "Download All" and the menu entry follow the rows
    std::function<void()> OnProgress;            // refresh the taskbar progress
    std::function<void()> OnShowDialog;          // as "Updates Available" does
    std::function<void(const QString &)> OnInfo;  // a line in the message list
    std::function<void(const QString &)> OnError; // an error line in the message list
    std::function<void()> OnCloseMain;           // the program closes for its own installer
    std::function<bool(const QString &)> RunInstaller;
};

class TUpdaterClass {
public:
    TUpdaterClass(QString AppVersion, TWebSettings Settings, QUrl ListUrl = UpdateListUrl());
    ~TUpdaterClass();
    TUpdaterClass(const TUpdaterClass &) = delete;
    TUpdaterClass &operator=(const TUpdaterClass &) = delete;

    // Starts a list check; OnCheckFinished runs on this thread when it is done.
    void CheckForUpdates();
    // Aborts a running check; the worker ends by itself.
    void Terminate();
    // Destroys every row.
    void RemoveItems();
    // Presses the action button of every row that is neither install-only nor downloading.
    void StartAllDownloads();
    // Some row still offers a download.
    bool CheckAvailableDownload() const;
    bool CheckIsItemsBusy() const;
    bool CheckIsItemsError() const;
    bool CheckIsMainGUI() const;
    void ClearItemsError();
    // The rows that exist, in record order.
    std::vector<TUpdateItemClass *> Items() const;

    std::function<void()> OnCheckFinished;
    TUpdateHooks Hooks;

    std::unique_ptr<TWebThread> WebThread; // the running list check
    TThreadCommand ThreadCommand = TThreadCommand::tcGetWebStrings;
    QString AppVersion;
    bool FDownloading = false;
    bool WebGuiUpdate = true;
    quint32 ThreadID = 0; // non-zero while a check runs
    bool ManualCheck = false;
    TUpdateRecords UpdateRecord;
    int UpdateRecordCount = 0;
    std::vector<QPointer<TUpdateItemClass>> UpdateItems; // one slot per record
    bool Error = false;  // the last check did not reach the server
    bool Reached = false; // the last check read the list

    const TWebSettings &Settings() const { return FSettings; }
    const QUrl &ListUrl() const { return FListUrl; }

private:
    void WorkerDone();

    TWebSettings FSettings;
    QUrl FListUrl;
};
