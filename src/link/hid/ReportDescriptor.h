#pragma once
// Report lengths from a HID report descriptor, as HID capabilities give them: the longest
// report of each kind plus one byte for the report ID (also when the device does not
// number its reports). hidraw hands numbered reports over with their ID and unnumbered
// ones without, so the reader must also know which kind the device uses.

#include <cstdint>

namespace Hid {

struct ReportLayout {
    int InputReportLength = 0;
    int OutputReportLength = 0;
    int FeatureReportLength = 0;
    // The descriptor declares report IDs.
    bool Numbered = false;
};

class ReportDescriptor {
public:
    // Reads as far as the items are whole; a truncated or odd descriptor yields what its
    // whole items describe.
    static ReportLayout Parse(const uint8_t *descriptor, int size);
};

} // namespace Hid
