#pragma once
// Real tools: hidraw devices enumerated through hidapi, with plug and unplug seen by a
// udev monitor on the "hidraw" subsystem (hidapi has no hotplug of its own).

#include "link/hid/ChangeNotifier.h"
#include "link/hid/HidBackend.h"

#include <QString>
#include <memory>
#include <vector>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace Hid {

class HidapiDevice;

class HidapiController final : public IHidController {
public:
    // Create on the GUI thread: the udev monitor is watched by its event loop. Without
    // udev (no monitor can be opened) devices are still found at each Enumerate.
    explicit HidapiController(IDispatcher &dispatcher);
    ~HidapiController() override;

    std::vector<IHidDevice *> Enumerate() override;
    // Opens the device; false when it cannot be opened (commonly: no permission).
    bool CheckOut(IHidDevice *device) override;
    void Release(IHidDevice *device) override;

    bool HasMonitor() const { return FMonitor != nullptr; }

private:
    void MonitorEvent();
    void MarkGone(const QString &path);
    std::vector<std::unique_ptr<HidapiDevice>>::iterator Find(IHidDevice *device);

    ChangeNotifier FNotifier;
    // Every device object not yet released, in the order first seen.
    std::vector<std::unique_ptr<HidapiDevice>> FDevices;
    udev *FUdev = nullptr;
    udev_monitor *FMonitor = nullptr;
    std::unique_ptr<QSocketNotifier> FMonitorNotifier;
};

} // namespace Hid
