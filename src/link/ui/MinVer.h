#pragma once
// The minimum tool firmware versions shipped with the firmware updater, one field per
// tool model, read from section [CT] of its minver.ini (hexadecimal text, default 0).
// LK410 and RM300 hold a plain 16-bit version; LK410N, LK410A and RM300N hold a packed
// value: bits 31-16 version, 15-8 build, 7-0 release.

#include <cstdint>

struct TMinVer {
    int32_t LK400 = 0;
    int32_t RM300 = 0;
    int32_t VN250 = 0;
    int32_t LK420 = 0;
    int32_t LK410 = 0;
    int32_t LK410A = 0;
    int32_t LK410N = 0;
    int32_t RM300N = 0;
};
