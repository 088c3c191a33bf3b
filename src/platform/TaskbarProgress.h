#pragma once
// Progress on the program's launcher icon, the Linux counterpart of the taskbar button's
// progress: the desktop launcher API (signal com.canonical.Unity.LauncherEntry.Update,
// shown by KDE Plasma and the GNOME docks) for kvr731.desktop. Without a session bus
// there is nothing to show it on.

#include <QDBusMessage>
#include <QString>
#include <QVariantMap>

namespace Platform {

// The taskbar states, with the values the program remembers them by.
enum class TTaskbarState { NoProgress = 0, Indeterminate = 1, Normal = 2, Error = 4, Paused = 8 };

class ITaskbarProgress {
public:
    virtual ~ITaskbarProgress() = default;
    virtual void SetProgressState(TTaskbarState State) = 0;
    virtual void SetProgressValue(quint64 Completed, quint64 Total) = 0;
};

class LauncherEntryProgress final : public ITaskbarProgress {
public:
    explicit LauncherEntryProgress(QString DesktopId = QStringLiteral("kvr731.desktop"));

    // A session bus is there to send to.
    static bool Available();

    void SetProgressState(TTaskbarState State) override;
    void SetProgressValue(quint64 Completed, quint64 Total) override;

    // The launcher properties for a state and a fraction 0 … 1: the bar shows for every
    // state but "no progress", an error marks the icon urgent, an indeterminate state
    // shows a full bar (the launcher has no moving one).
    static QVariantMap Properties(TTaskbarState State, double Fraction);
    static QDBusMessage UpdateMessage(const QString &DesktopId, const QVariantMap &Properties);

private:
    void Send();

    QString FDesktopId;
    TTaskbarState FState = TTaskbarState::NoProgress;
    double FFraction = 0;
};

// Shows a file selected in the user's file manager (org.freedesktop.FileManager1
// ShowItems), or opens its folder when no file manager answers on the bus.
void ShowItemInFolder(const QString &FileName);

} // namespace Platform
