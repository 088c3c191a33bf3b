/*
 * Sends launcher-entry progress over the session bus and shows files in the file manager. Each
 * state or value change stores the new setting and resends the whole property set, so the launcher
 * always gets state and fraction together. With no session bus connected, the update is dropped
 * without notice.
 */
#include "platform/TaskbarProgress.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Platform {

LauncherEntryProgress::LauncherEntryProgress(QString DesktopId) : FDesktopId(std::move(DesktopId)) {}

bool LauncherEntryProgress::Available()
{
    return QDBusConnection::sessionBus().isConnected();
}

void LauncherEntryProgress::SetProgressState(TTaskbarState State)
{
    FState = State;
    Send();
}

void LauncherEntryProgress::SetProgressValue(quint64 Completed, quint64 Total)
{
    // A zero total gives 0 instead of dividing by zero, and Completed beyond Total is clamped: 150
    // of 100 shows a full bar.
    FFraction = Total == 0 ? 0.0 : qBound(0.0, double(Completed) / double(Total), 1.0);
    Send();
}

QVariantMap LauncherEntryProgress::Properties(TTaskbarState State, double Fraction)
{
    QVariantMap p;
    p.insert(QStringLiteral("progress-visible"), State != TTaskbarState::NoProgress);
    p.insert(QStringLiteral("progress"), State == TTaskbarState::Indeterminate ? 1.0 : Fraction);
    p.insert(QStringLiteral("urgent"), State == TTaskbarState::Error);
    return p;
}

QDBusMessage LauncherEntryProgress::UpdateMessage(const QString &DesktopId, const QVariantMap &Properties)
{
    QDBusMessage message = QDBusMessage::createSignal(QStringLiteral("/com/tolvex/kvr731/launcherentry"),
                                                      QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                      QStringLiteral("Update"));
    message << QStringLiteral("application://") + DesktopId << Properties;
    return message;
}

void LauncherEntryProgress::Send()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.send(UpdateMessage(FDesktopId, Properties(FState, FFraction)));
}

void ShowItemInFolder(const QString &FileName)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(FileName).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup id, which is left empty here.
    call << QStringList{QUrl::fromLocalFile(FileName).toString()} << QString();
    // The call is asynchronous, so the caller does not block on the file manager. The
    // heap-allocated watcher deletes itself once the reply arrives.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        // Any D-Bus error, such as no FileManager1 service on the bus, falls back to opening the
        // containing folder.
        if (watcher->isError())
            QDesktopServices::openUrl(folder);
        watcher->deleteLater();
    });
}

} // namespace Platform
