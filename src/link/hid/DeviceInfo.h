#pragma once
// What a backend knows of a device before it is opened: identity and report lengths.

#include <QString>
#include <cstdint>

namespace Hid {

struct DeviceInfo {
    uint16_t VendorID = 0;
    uint16_t ProductID = 0;
    QString Product;
    QString Serial;
    // Both count the report ID byte, as HID capabilities do.
    int InputReportLength = 65;
    int OutputReportLength = 65;
};

// Longest report any backend accepts; longer lengths announced by a device or a peer are
// refused so that every buffer can be sized once.
constexpr int MaxReportLength = 4096;

} // namespace Hid
