/*
 * Walks the descriptor's short items and keeps report size, count and ID as global state, saved
 * and restored by push and pop. Each Input, Output or Feature main item adds size times count bits
 * to a total for its kind and report ID. The longest total of each kind becomes that kind's byte
 * length.
 */
#include "link/hid/ReportDescriptor.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Hid {

namespace {

struct Globals {
    uint32_t ReportSize = 0;
    uint32_t ReportCount = 0;
    uint8_t ReportId = 0;
};

enum Kind { InputKind, OutputKind, FeatureKind, KindCount };

// A length beyond this is nonsense; capping keeps the sums far from overflow.
constexpr uint64_t MaxBits = 1u << 24;

// Rounds the longest report's bits up to bytes and adds the ID byte; for example, 60 bits gives
// (60 + 7) / 8 = 8, plus 1 = 9. A kind with no reports gives 0.
int LengthOf(const std::array<uint64_t, 256> &bits)
{
    const uint64_t most = *std::max_element(bits.begin(), bits.end());
    return most == 0 ? 0 : static_cast<int>((std::min(most, MaxBits) + 7) / 8) + 1;
}

} // namespace

ReportLayout ReportDescriptor::Parse(const uint8_t *descriptor, int size)
{
    std::array<std::array<uint64_t, 256>, KindCount> bits{};
    Globals globals;
    std::vector<Globals> stack;
    ReportLayout layout;
    int i = 0;
    while (descriptor && i < size) {
        const uint8_t prefix = descriptor[i];
        // A long item is skipped whole: prefix, size byte, tag byte, then size data bytes. If it
        // runs past the end, the loop test stops the walk.
        if (prefix == 0xFE) { // long item: size byte, tag byte, data
            if (i + 2 >= size)
                break;
            i += 3 + descriptor[i + 1];
            continue;
        }
        // Size code 3 stands for four data bytes. For example, prefix 0x75 has size code 1, type 1
        // (global) and tag 7 (report size).
        const int dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (i + 1 + dataSize > size)
            break;
        uint32_t value = 0;
        for (int b = 0; b < dataSize; ++b)
            value |= static_cast<uint32_t>(descriptor[i + 1 + b]) << (8 * b);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        if (type == 0) { // main
            const int kind = tag == 0x8 ? InputKind : tag == 0x9 ? OutputKind : tag == 0xB ? FeatureKind : -1;
            if (kind >= 0) {
                // Totals are kept per report ID, so each numbered report is sized on its own.
                // Items before any Report ID item count under ID 0.
                uint64_t &total = bits[static_cast<size_t>(kind)][globals.ReportId];
                total = std::min(total + static_cast<uint64_t>(globals.ReportSize) * globals.ReportCount, MaxBits);
            }
        } else if (type == 1) { // global
            switch (tag) {
            case 0x7: globals.ReportSize = value; break;
            case 0x8:
                globals.ReportId = static_cast<uint8_t>(value);
                layout.Numbered = true;
                break;
            case 0x9: globals.ReportCount = value; break;
            // Push and pop save and restore all three globals; a pop with nothing pushed is
            // ignored.
            case 0xA: stack.push_back(globals); break;
            case 0xB:
                if (!stack.empty()) {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            default: break;
            }
        }
        i += 1 + dataSize;
    }
    layout.InputReportLength = LengthOf(bits[InputKind]);
    layout.OutputReportLength = LengthOf(bits[OutputKind]);
    layout.FeatureReportLength = LengthOf(bits[FeatureKind]);
    return layout;
}

} // namespace Hid
