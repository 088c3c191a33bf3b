/*
 * Lists hidraw devices through hidapi and watches udev for hot-plug events. MonitorEvent marks
 * removed nodes unplugged and posts a change through FNotifier. Enumerate keeps one HidapiDevice
 * per path for as long as it stays plugged in, with report lengths taken from the sysfs report
 * descriptor. Device objects stay in FDevices until Release, even after unplugging.
 */
#include "link/hid/HidapiController.h"

#include "link/hid/HidapiDevice.h"
#include "link/hid/ReportDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cstring>
#include <hidapi/hidapi.h>
#include <libudev.h>
#include <mutex>

namespace Hid {

namespace {

// hidapi keeps library-wide state; set it up once for the process and leave it.
void InitHidapi()
{
    static std::once_flag once;
    std::call_once(once, [] { hid_init(); });
}

QString FromWide(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// The report lengths of a hidraw node, from the descriptor the kernel publishes in sysfs.
// Unreadable: the lengths of a tool with 64-byte unnumbered reports.
ReportLayout LayoutOf(const QString &devicePath)
{
    // The hidraw name is the file name of the device path: /dev/hidraw3 reads
    // /sys/class/hidraw/hidraw3/device/report_descriptor. At most 64 KiB is read.
    QFile file(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(QFileInfo(devicePath).fileName()));
    ReportLayout layout;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(64 * 1024);
        layout = ReportDescriptor::Parse(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<int>(bytes.size()));
    }
    // This also covers a descriptor that parsed to no lengths, not only a file that could not be
    // opened.
    if (layout.InputReportLength == 0 && layout.OutputReportLength == 0) {
        layout.InputReportLength = 65;
        layout.OutputReportLength = 65;
    }
    return layout;
}

} // namespace

HidapiController::HidapiController(IDispatcher &dispatcher)
    : FNotifier(dispatcher, *this)
{
    InitHidapi();
    FUdev = udev_new();
    if (FUdev)
        FMonitor = udev_monitor_new_from_netlink(FUdev, "udev");
    // If the filter or receiving cannot be set up, the monitor is dropped. No hot-plug events
    // arrive then, but Enumerate still works.
    if (FMonitor && (udev_monitor_filter_add_match_subsystem_devtype(FMonitor, "hidraw", nullptr) < 0
                        || udev_monitor_enable_receiving(FMonitor) < 0)) {
        udev_monitor_unref(FMonitor);
        FMonitor = nullptr;
    }
    if (FMonitor) {
        FMonitorNotifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(FMonitor), QSocketNotifier::Read);
        QObject::connect(FMonitorNotifier.get(), &QSocketNotifier::activated, [this] { MonitorEvent(); });
    }
}

HidapiController::~HidapiController()
{
    // The notifier goes first so that no MonitorEvent runs during teardown. The devices go before
    // the udev handles.
    FMonitorNotifier.reset();
    FDevices.clear();
    if (FMonitor)
        udev_monitor_unref(FMonitor);
    if (FUdev)
        udev_unref(FUdev);
}

void HidapiController::MonitorEvent()
{
    // Each activation takes one event. Any action other than add or remove is released without
    // posting.
    udev_device *device = udev_monitor_receive_device(FMonitor);
    if (!device)
        return;
    const char *action = udev_device_get_action(device);
    const char *node = udev_device_get_devnode(device);
    const bool added = action && std::strcmp(action, "add") == 0;
    const bool removed = action && std::strcmp(action, "remove") == 0;
    // Mark a removed device at once, so that no exchange starts on it before the rescan.
    if (removed && node)
        MarkGone(QFile::decodeName(node));
    udev_device_unref(device);
    if (added || removed)
        FNotifier.Post(added);
}

void HidapiController::MarkGone(const QString &path)
{
    for (auto &device : FDevices)
        if (device->Path() == path)
            device->MarkUnplugged();
}

std::vector<IHidDevice *> HidapiController::Enumerate()
{
    hid_device_info *list = hid_enumerate(0, 0);
    std::vector<QString> present;
    for (hid_device_info *info = list; info; info = info->next) {
        if (!info->path)
            continue;
        const QString path = QFile::decodeName(info->path);
        present.push_back(path);
        // A path held by a plugged-in object keeps that object. A path whose old object was marked
        // unplugged gets a new one, and the old object stays until Release.
        const bool known = std::any_of(FDevices.begin(), FDevices.end(),
            [&path](const auto &d) { return d->Path() == path && d->IsPluggedIn(); });
        if (known)
            continue;
        const ReportLayout layout = LayoutOf(path);
        DeviceInfo deviceInfo;
        deviceInfo.VendorID = info->vendor_id;
        deviceInfo.ProductID = info->product_id;
        deviceInfo.Product = FromWide(info->product_string);
        deviceInfo.Serial = FromWide(info->serial_number);
        deviceInfo.InputReportLength = layout.InputReportLength;
        deviceInfo.OutputReportLength = layout.OutputReportLength;
        FDevices.push_back(std::make_unique<HidapiDevice>(path, deviceInfo, layout.Numbered));
    }
    hid_free_enumeration(list);

    // Devices missing from this scan are marked unplugged before the list is built, so only
    // present devices are returned.
    std::vector<IHidDevice *> result;
    for (auto &device : FDevices) {
        if (device->IsPluggedIn() && std::find(present.begin(), present.end(), device->Path()) == present.end())
            device->MarkUnplugged();
        if (device->IsPluggedIn())
            result.push_back(device.get());
    }
    return result;
}

std::vector<std::unique_ptr<HidapiDevice>>::iterator HidapiController::Find(IHidDevice *device)
{
    return std::find_if(FDevices.begin(), FDevices.end(), [device](const auto &d) { return d.get() == device; });
}

bool HidapiController::CheckOut(IHidDevice *device)
{
    auto it = Find(device);
    if (it == FDevices.end())
        return false;
    HidapiDevice &hid = **it;
    // The callback given to Open posts a change without arrival. Delivery starts only after Open
    // succeeded.
    if (!hid.Open([this] { FNotifier.Post(false); }))
        return false;
    hid.StartDelivery(FNotifier.Dispatcher(), *this);
    return true;
}

void HidapiController::Release(IHidDevice *device)
{
    auto it = Find(device);
    if (it == FDevices.end())
        return;
    // The device is moved out before the erase, so it is destroyed after it has left FDevices, at
    // the end of this scope.
    std::unique_ptr<HidapiDevice> released = std::move(*it);
    FDevices.erase(it);
}

} // namespace Hid
