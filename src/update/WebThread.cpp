/*
 * Does the updater's network work on its own thread: either fetching and parsing the version list,
 * or downloading, unpacking and checking one installer. Both paths go through Fetch, which runs a
 * local event loop around one GET and passes each received chunk to a sink that can stop the
 * transfer. Cancellation is shared with the GUI thread through CancelDownload, FAborted and the
 * reply pointer guarded by FReplyLock. Results are left in fields such as Success, Outcome,
 * ErrorText and InstallFile, which the owner reads once finished has been delivered.
 */
#include "update/WebThread.h"

#include "platform/MachineRegistry.h"
#include "update/DownloadAddress.h"
#include "update/InstallerArchive.h"
#include "update/LocalUpdates.h"
#include "update/VersionList.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

TWebThread::TWebThread(const QUrl &Url, TThreadCommand Command, TWebSettings Settings)
    : FThreadCommand(Command), WebUrl(Url), FSettings(std::move(Settings))
{
    // finished is emitted from the worker thread, but the context object lives in the creating
    // thread, so OnTerminate runs there, queued.
    connect(this, &QThread::finished, this, [this] {
        if (OnTerminate)
            OnTerminate();
    });
}

TWebThread::TWebThread(const QUrl &Url, TThreadCommand Command, int UpdateItem, QString MD5Sum, QString RegName,
                       TWebSettings Settings)
    : TWebThread(Url, Command, std::move(Settings))
{
    ItemIndex = UpdateItem;
    FMD5Sum = std::move(MD5Sum);
    FRegName = std::move(RegName);
}

TWebThread::~TWebThread()
{
    // The destructor cancels and then waits, so the object is never destroyed while run() is still
    // executing.
    CancelDownload = true;
    CancelWebCheck();
    wait();
}

void TWebThread::CancelWebCheck()
{
    // The flag is set before the lock is taken. Fetch checks it after publishing FReply, so a
    // cancel arriving before the reply exists still aborts it.
    FAborted = true;
    QMutexLocker lock(&FReplyLock);
    // The abort is queued to the reply's own thread instead of being called from the GUI thread.
    if (FReply)
        QMetaObject::invokeMethod(FReply.data(), [reply = FReply.data()] { reply->abort(); }, Qt::QueuedConnection);
}

void TWebThread::run()
{
    if (FThreadCommand == TThreadCommand::tcGetWebStrings)
        CheckList();
    else
        Download();
}

bool TWebThread::Fetch(const TSink &Sink)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(WebUrl);
    // An https address may redirect to another https address, never to plain http. An
    // installer follows a redirect only to an address it could have come from at first.
    const bool download = FThreadCommand == TThreadCommand::tcDownload;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         download ? QNetworkRequest::UserVerifiedRedirectPolicy
                                  : QNetworkRequest::NoLessSafeRedirectPolicy);
    // A transfer that stalls longer than the configured time ends as a network error.
    request.setTransferTimeout(FSettings.TransferTimeoutMs);
    QNetworkReply *reply = manager.get(request);
    if (download)
        QObject::connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl &To) {
            // With the user-verified policy a redirect is followed only after redirectAllowed is
            // emitted. A refused target keeps its reason in ErrorText, which the generic reply
            // error below does not overwrite.
            if (DownloadAddress::Allowed(To)) {
                emit reply->redirectAllowed();
                return;
            }
            ErrorText = DownloadAddress::Refusal(To.toString());
            reply->abort();
        });
    {
        QMutexLocker lock(&FReplyLock);
        FReply = reply;
    }
    // Covers a cancel that came before FReply was published.
    if (FAborted)
        reply->abort();
    bool stopped = false;
    // The body of an error answer is no part of the download (nor of its progress).
    auto errorAnswer = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300; };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        // Once stopped, or on an error status, incoming data is discarded so it reaches neither
        // the sink nor the progress.
        if (stopped || errorAnswer()) {
            reply->skip(reply->bytesAvailable());
            return;
        }
        if (!Sink(*reply, reply->readAll())) {
            stopped = true;
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // An abort may already have finished the reply, and exec() would then wait for a signal that
    // has passed.
    if (!reply->isFinished())
        loop.exec();
    // Whatever arrived with the end of the transfer.
    if (!stopped && !errorAnswer() && reply->bytesAvailable() > 0 && !Sink(*reply, reply->readAll()))
        stopped = true;
    // A sink that refused data fails the fetch even if the network reports no error.
    const bool ok = !stopped && reply->error() == QNetworkReply::NoError;
    if (!ok && ErrorText.isEmpty())
        ErrorText = reply->errorString();
    {
        QMutexLocker lock(&FReplyLock);
        FReply = nullptr;
    }
    // The reply is deleted here, while its manager, a local of this call, still exists.
    delete reply;
    return ok;
}

void TWebThread::CheckList()
{
    QByteArray body;
    // 4 << 20 is 4,194,304 bytes. A larger body makes the sink return false, the fetch fails and
    // the fallback record is used.
    constexpr qint64 ListLimit = 4 << 20; // a version list is a few kilobytes
    const bool fetched = Fetch([&](QNetworkReply &, const QByteArray &data) {
        body += data;
        return body.size() <= ListLimit;
    });
    TVersionList list;
    // Failing to fetch or parse gives the single fallback record for this program with a count of
    // 1. Either way, local installers and installed versions are then evaluated.
    if (fetched)
        list = ParseVersionList(body);
    Success = list.Success;
    if (Success) {
        FRecordCount = list.RecordCount;
        TempUpdateRecord = std::move(list.Records);
    } else {
        TempUpdateRecord = FallbackRecords();
        FRecordCount = 1;
    }
    TLocalUpdates(FSettings.LocalDataPath).Evaluate(TempUpdateRecord, Platform::MachineRegistry());
}

void TWebThread::Fail(TDownloadOutcome Why, const QString &Text)
{
    Success = false;
    Outcome = Why;
    // An empty text keeps ErrorText as Fetch left it, for example the network error behind a
    // TransferFailed.
    if (!Text.isEmpty())
        ErrorText = Text;
}

void TWebThread::ReportProgress(int Value)
{
    // Reports only changes. The callback is queued to the object's own thread, the GUI thread,
    // never called from the worker.
    if (Value == Percent)
        return;
    Percent = Value;
    QMetaObject::invokeMethod(this, [this, Value] {
        if (OnProgress)
            OnProgress(Value);
    }, Qt::QueuedConnection);
}

void TWebThread::Download()
{
    // CancelDownload starts false with the worker; a cancel pressed before this thread
    // ran must not be forgotten.
    if (!DownloadAddress::Allowed(WebUrl))
        return Fail(TDownloadOutcome::TransferFailed, DownloadAddress::Refusal(WebUrl.toString()));
    const TLocalUpdates local(FSettings.LocalDataPath);
    const QString folder = local.DownloadFolder(FRegName);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return Fail(TDownloadOutcome::FolderFailed, QStringLiteral("cannot create the download folder for \"%1\"").arg(FRegName));
    const QString sevenZip = InstallerArchive::SevenZipProgram();
    if (sevenZip.isEmpty() || !QFileInfo(sevenZip).isExecutable())
        return Fail(TDownloadOutcome::NoExtractor, QStringLiteral("7za was not found (package p7zip-full)"));

    // The archive streams into a file beside the download folder; an installer downloaded
    // earlier stays until the new archive is complete.
    const QString partFile = folder + QStringLiteral(".download");
    QFile file(partFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(TDownloadOutcome::FolderFailed, file.errorString());
    qint64 received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    const bool fetched = Fetch([&](QNetworkReply &reply, const QByteArray &data) {
        if (CancelDownload)
            return false;
        received += data.size();
        // Counts every byte received, so the limit holds even without a Content-Length.
        if (received > FSettings.MaxDownloadBytes) {
            tooLarge = true;
            return false;
        }
        if (file.write(data) != data.size()) {
            writeFailed = true;
            return false;
        }
        // Progress only when the size is known: not for a chunked answer.
        const bool chunked = reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
        const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (!chunked && length > 0)
            ReportProgress(static_cast<int>(qMin<qint64>(100, 100 * received / length)));
        return true;
    });
    file.close();
    // A cancel outranks the other causes. The partial file is removed in every failure case.
    if (!fetched || CancelDownload) {
        QFile::remove(partFile);
        if (CancelDownload)
            return Fail(TDownloadOutcome::Cancelled, QStringLiteral("cancelled"));
        if (tooLarge)
            return Fail(TDownloadOutcome::TooLarge,
                        QStringLiteral("the download is larger than %1 bytes").arg(FSettings.MaxDownloadBytes));
        if (writeFailed)
            return Fail(TDownloadOutcome::FolderFailed, file.errorString());
        return Fail(TDownloadOutcome::TransferFailed, QString());
    }
    FinishDownload(partFile);
}

void TWebThread::FinishDownload(const QString &PartFile)
{
    const QString folder = TLocalUpdates(FSettings.LocalDataPath).DownloadFolder(FRegName);
    const QString archive = folder + QStringLiteral("/TempFile.zip");
    // The folder, with any earlier installer, is emptied only now that a complete archive exists.
    if (!InstallerArchive::ClearFolder(folder) || !QFile::rename(PartFile, archive)) {
        QFile::remove(PartFile);
        return Fail(TDownloadOutcome::FolderFailed, QStringLiteral("cannot empty the download folder %1").arg(folder));
    }
    // The extractor also receives FAborted, the flag that CancelWebCheck sets.
    const auto extracted = InstallerArchive::Extract(InstallerArchive::SevenZipProgram(), folder, archive, FAborted);
    // The archive is removed whatever the extraction result.
    QFile::remove(archive);
    if (CancelDownload)
        return Cancelled(folder);
    if (extracted == InstallerArchive::TExtractResult::NotStarted)
        return Fail(TDownloadOutcome::NoExtractor, QStringLiteral("7za could not be started"));
    if (extracted == InstallerArchive::TExtractResult::Failed)
        return Fail(TDownloadOutcome::ExtractFailed, QStringLiteral("7za could not unpack the download"));
    const QString installer = InstallerArchive::FindInstaller(folder);
    if (installer.isEmpty())
        return Fail(TDownloadOutcome::NoInstaller, QStringLiteral("no installer in the download"));
    InstallFile = installer;
    // An empty sum or "temp" skips the check. On a mismatch the installer is deleted, so it can
    // never be offered.
    if (!FMD5Sum.isEmpty() && FMD5Sum != QLatin1String("temp")) {
        // Hexadecimal digits in either case name the same digest.
        if (InstallerArchive::FileMd5(InstallFile).compare(FMD5Sum, Qt::CaseInsensitive) != 0) {
            MD5Check = false;
            QFile::remove(InstallFile);
            return Fail(TDownloadOutcome::ChecksumFailed, QStringLiteral("MD5 checksum failed"));
        }
        MD5Check = true;
    }
    // A cancel that came while the installer was checked still counts: the row already
    // offers the download again.
    if (CancelDownload)
        return Cancelled(folder);
    Success = true;
    Outcome = TDownloadOutcome::Done;
}

void TWebThread::Cancelled(const QString &Folder)
{
    // Whatever 7za had unpacked when it was stopped is no installer.
    InstallFile.clear();
    // Clearing the folder also removes anything unpacked before the cancel, so no partial
    // installer stays on disk.
    InstallerArchive::ClearFolder(Folder);
    Fail(TDownloadOutcome::Cancelled, QStringLiteral("cancelled"));
}
