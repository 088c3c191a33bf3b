#pragma once
// The calibration file WheelCal.ini and the binary settings snapshot Calib731_32.bin.
//
// The file holds the calibration in force: the phase delay with its sine and cosine,
// and the extremes of the four Hall channels, in general format with "." as decimal
// separator whatever the locale, so a file moves between machines. -1 marks a missing
// value.

#include "calibration/WheelCalibration.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class IniFile;

namespace CalibrationStorage {

inline constexpr const char *Section = "Cal";

// <app data>/WheelCal.ini and <app data>/Calib731_32.bin.
QString CalibrationFilePath();
QString BinaryFilePath();

// Writes the 19 keys to Section; false when the file could not be written.
bool SaveCal(const TWheelCalibration &Cal, IniFile &Ini, const QString &Name);
// Reads Section into Cal and recomputes the K values. All or nothing: a file with a
// missing or unreadable value leaves Cal as it was and gives false.
bool LoadCal(TWheelCalibration &Cal, const IniFile &Ini, const QString &Name);
// The same on the calibration file.
bool SaveCal(const TWheelCalibration &Cal, const QString &Name);
bool LoadCal(TWheelCalibration &Cal, const QString &Name);

// ---- Binary export ----
inline constexpr int BinarySize = 33;
using TBinaryImage = std::array<uint8_t, BinarySize>;
// One register block to read: start address and length.
struct TRegisterRead {
    uint8_t Address;
    int Length;
};
inline constexpr std::array<TRegisterRead, 4> BinaryReads = {{{0x40, 10}, {0x50, 5}, {0x70, 16}, {0xD8, 1}}};
// The 32 register bytes in read order, then their exclusive OR.
TBinaryImage BinaryImage(const std::array<uint8_t, BinarySize - 1> &Registers);

// Reads the four blocks through Read (false when a read failed) and writes the file at
// Path. Nothing is written when a read fails: the file would hold bytes the chip never
// sent. Error receives what went wrong.
enum class TBinaryResult { brWritten, brReadFailed, brFileFailed };
TBinaryResult WriteBinaryFile(const std::function<bool(uint8_t Address, int Length, uint8_t *Into)> &Read,
                              const QString &Path, QString &Error);

} // namespace CalibrationStorage
