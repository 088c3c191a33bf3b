#pragma once
// The update worker: one thread per list check or download, started once and never
// reused. It fetches over HTTP(S) with its own network access manager, does the file
// work (unpacking, digest) off the user-interface thread and hands every result over
// through queued calls: OnProgress while a download runs, OnTerminate at its end. The
// only value both threads touch is the cancel flag.

#include "update/UpdateRecord.h"

#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <functional>

class QNetworkReply;

struct TWebSettings {
    // The maker's local data folder, <local data>/Tolvex/ (with the slash).
    QString LocalDataPath;
    // A download larger than this ends as failed; the file never grows past it.
    qint64 MaxDownloadBytes = qint64(2) << 30;
    // A transfer that receives nothing for this long ends as failed.
    int TransferTimeoutMs = 60000;
};

enum class TDownloadOutcome {
    Done,
    Cancelled,
    TransferFailed, // no answer, an error status, a refused redirect
    TooLarge,
    FolderFailed,   // the download folder could not be made or emptied
    NoExtractor,    // 7za missing or not startable
    ExtractFailed,
    NoInstaller,
    ChecksumFailed
};

class TWebThread : public QThread {
    Q_OBJECT
public:
    // A list check of Url.
    TWebThread(const QUrl &Url, TThreadCommand Command, TWebSettings Settings);
    // A download of the archive at Url for the row UpdateItem.
    TWebThread(const QUrl &Url, TThreadCommand Command, int UpdateItem, QString MD5Sum, QString RegName,
               TWebSettings Settings);
    // Stops the transfer and waits for the thread: the program may end while one runs.
    ~TWebThread() override;

    // Aborts the transfer at once (it then ends as failed, or cancelled for a download
    // with CancelDownload set).
    void CancelWebCheck();
    std::atomic<bool> CancelDownload{false};

    // Run on the user-interface thread, each only when assigned.
    std::function<void(int Percent)> OnProgress;
    std::function<void()> OnTerminate;

    // Results, valid in OnTerminate.
    TThreadCommand FThreadCommand;
    int ItemIndex = -1;
    QString FRegName;
    QString FMD5Sum;
    bool Success = false;
    bool MD5Check = false;
    QString InstallFile;
    TDownloadOutcome Outcome = TDownloadOutcome::TransferFailed;
    QString ErrorText; // what went wrong, in words
    int FRecordCount = 0;
    TUpdateRecords TempUpdateRecord;

protected:
    void run() override;

private:
    using TSink = std::function<bool(QNetworkReply &Reply, const QByteArray &Data)>;
    // GETs Url, handing each block to Sink (false stops the transfer); false with
    // ErrorText when the transfer failed or was stopped.
    bool Fetch(const TSink &Sink);
    void CheckList();
    void Download();
    void FinishDownload(const QString &PartFile);
    // Ends a download the user cancelled after its transfer, leaving Folder empty.
    void Cancelled(const QString &Folder);
    void Fail(TDownloadOutcome Why, const QString &Text);
    void ReportProgress(int Percent);

    QUrl WebUrl;
    TWebSettings FSettings;
    int Percent = -1;
    std::atomic<bool> FAborted{false};
    QMutex FReplyLock;
    QPointer<QNetworkReply> FReply;
};
