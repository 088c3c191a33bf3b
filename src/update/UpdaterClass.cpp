/*
 * Runs the version-list check on a TWebThread, keeps its results and answers questions about the
 * dialog's rows. CheckForUpdates creates the worker. WorkerDone copies the record count, records
 * and reach flag back, hands the worker to deferred deletion and only then calls OnCheckFinished.
 * Rows are held through QPointer, so a row deleted elsewhere reads as null and Items() skips it
 * for every query below.
 */
#include "update/UpdaterClass.h"

#include "update/UpdateItem.h"

#include <QPushButton>

QUrl UpdateListUrl()
{
    QString base = qEnvironmentVariable("KVR731_UPDATE_URL");
    if (base.isEmpty())
        base = QStringLiteral("https://www.tolvex.com");
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/images/stories/software/web_version_check_v3.txt"));
}

TUpdaterClass::TUpdaterClass(QString AppVersion, TWebSettings Settings, QUrl ListUrl)
    : AppVersion(std::move(AppVersion)), FSettings(std::move(Settings)), FListUrl(std::move(ListUrl))
{
}

TUpdaterClass::~TUpdaterClass()
{
    // Only rows that still exist are deleted; a QPointer whose row is gone yields null, and
    // deleting null does nothing.
    for (QPointer<TUpdateItemClass> &item : UpdateItems)
        delete item.data();
}

void TUpdaterClass::CheckForUpdates()
{
    // Each check gets the next number, and zero is skipped when the counter wraps, so a started
    // check never has ThreadID 0.
    static quint32 nextId = 0;
    ThreadCommand = TThreadCommand::tcGetWebStrings;
    // Replacing WebThread destroys any earlier worker; its destructor cancels it and waits for it
    // to end.
    WebThread = std::make_unique<TWebThread>(FListUrl, TThreadCommand::tcGetWebStrings, FSettings);
    ThreadID = ++nextId == 0 ? ++nextId : nextId;
    WebThread->OnTerminate = [this] { WorkerDone(); };
    Error = false;
    WebThread->start();
}

void TUpdaterClass::WorkerDone()
{
    // Runs only from the worker's OnTerminate, while WebThread still holds that worker.
    UpdateRecordCount = WebThread->FRecordCount;
    UpdateRecord = WebThread->TempUpdateRecord;
    Reached = WebThread->Success;
    // The worker has ended; it goes once its own notification is over.
    WebThread.release()->deleteLater();
    if (OnCheckFinished)
        OnCheckFinished();
}

void TUpdaterClass::Terminate()
{
    if (WebThread)
        WebThread->CancelWebCheck();
}

void TUpdaterClass::RemoveItems()
{
    // A row may be what asked for this (its download ended, its button was pressed): it
    // leaves the dialog now and is deleted once that call is over.
    for (QPointer<TUpdateItemClass> &item : UpdateItems)
        if (item) {
            item->hide();
            item->deleteLater();
        }
    UpdateItems.clear();
}

std::vector<TUpdateItemClass *> TUpdaterClass::Items() const
{
    std::vector<TUpdateItemClass *> items;
    for (const QPointer<TUpdateItemClass> &item : UpdateItems)
        if (item)
            items.push_back(item.data());
    return items;
}

void TUpdaterClass::StartAllDownloads()
{
    // Items() returns a snapshot, so rows that change state while being clicked do not disturb the
    // loop.
    for (TUpdateItemClass *item : Items())
        if (!item->FInstallOnly && !item->FDownloading)
            item->ItemButton->click(); // a completed row's button is disabled and stays so
}

namespace {
template <typename P>
bool AnyItem(const TUpdaterClass &Updater, P Test)
{
    for (TUpdateItemClass *item : Updater.Items())
        if (Test(*item))
            return true;
    return false;
}
} // namespace

bool TUpdaterClass::CheckAvailableDownload() const
{
    // A row still offers a download while it is neither install-only nor completed; a row in error
    // counts too.
    return AnyItem(*this, [](const TUpdateItemClass &i) { return !i.FInstallOnly && !i.Completed(); });
}

bool TUpdaterClass::CheckIsItemsBusy() const
{
    return AnyItem(*this, [](const TUpdateItemClass &i) { return i.FDownloading; });
}

bool TUpdaterClass::CheckIsItemsError() const
{
    return AnyItem(*this, [](const TUpdateItemClass &i) { return i.ItemError; });
}

bool TUpdaterClass::CheckIsMainGUI() const
{
    return AnyItem(*this, [](const TUpdateItemClass &i) { return i.FMainGui; });
}

void TUpdaterClass::ClearItemsError()
{
    for (TUpdateItemClass *item : Items())
        item->ClearError();
}
