#pragma once
// The minimum tool firmware versions shipped with the firmware updater, one field per
// tool model, read from section [CT] of its minver.ini (hexadecimal text, default 0).
// LK410 and RM300 hold a plain 16-bit version; LK410N, LK410A and RM300N hold a packed
// value: bits 31-16 version, 15-8 build, 7-0 release.

#include <QString>
#include <cstdint>

// The file name of the maker's firmware updater program in its install folder.
inline QString UpdaterProgramFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Tolvex DfuWriter.exe");
#else
    return QStringLiteral("Tolvex DfuWriter");
#endif
}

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
