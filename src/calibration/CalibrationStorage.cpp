/*
 * Saves and loads the calibration in force as one ini section, and builds the binary register
 * snapshot. The key table pairs each key name with either a plain float member or one element of a
 * four-float array of TWheelCalibration, and FieldOf resolves both forms, so save and load walk
 * the same loop in the same order. Loading fills a copy, checks every key, recomputes K values on
 * the copy, and copies only the keyed fields and K values back. The binary export reads register
 * blocks through a callback, appends their XOR, and writes the file only after every read
 * succeeded.
 */
#include "calibration/CalibrationStorage.h"

#include "core/DecimalSeparator.h"
#include "core/IniFile.h"
#include "core/WholeFile.h"
#include "platform/LocalData.h"

#include <QFile>

namespace CalibrationStorage {

namespace {

// Keys in the order they are written, with the field each holds.
struct TKey {
    const char *Name;
    // Set for a single float; when null, Array and Index name the element instead.
    float TWheelCalibration::*Field = nullptr;
    std::array<float, 4> TWheelCalibration::*Array = nullptr;
    size_t Index = 0;
};

const std::array<TKey, 19> &Keys()
{
    using C = TWheelCalibration;
    // Built once on first call; this order is the order the keys are written to the file.
    static const std::array<TKey, 19> keys = {{
        {"PhaseDelay", &C::PhaDelFinal},
        {"PhaseDelaySin", &C::PhaDelFinalSin},
        {"PhaseDelayCos", &C::PhaDelFinalCos},
        {"Ch1Max", nullptr, &C::FChCalMax, 0},
        {"Ch2Max", nullptr, &C::FChCalMax, 1},
        {"Ch3Max", nullptr, &C::FChCalMax, 2},
        {"Ch4Max", nullptr, &C::FChCalMax, 3},
        {"Ch1InvMax", nullptr, &C::ChCalInvMax, 0},
        {"Ch2InvMax", nullptr, &C::ChCalInvMax, 1},
        {"Ch3InvMax", nullptr, &C::ChCalInvMax, 2},
        {"Ch4InvMax", nullptr, &C::ChCalInvMax, 3},
        {"Ch1Min", nullptr, &C::FChCalMin, 0},
        {"Ch2Min", nullptr, &C::FChCalMin, 1},
        {"Ch3Min", nullptr, &C::FChCalMin, 2},
        {"Ch4Min", nullptr, &C::FChCalMin, 3},
        {"Ch1InvMin", nullptr, &C::ChCalInvMin, 0},
        {"Ch2InvMin", nullptr, &C::ChCalInvMin, 1},
        {"Ch3InvMin", nullptr, &C::ChCalInvMin, 2},
        {"Ch4InvMin", nullptr, &C::ChCalInvMin, 3},
    }};
    return keys;
}

float &FieldOf(TWheelCalibration &Cal, const TKey &Key)
{
    return Key.Field ? Cal.*Key.Field : (Cal.*Key.Array)[Key.Index];
}

float FieldOf(const TWheelCalibration &Cal, const TKey &Key)
{
    return Key.Field ? Cal.*Key.Field : (Cal.*Key.Array)[Key.Index];
}

// Equal to the default passed to ReadString, so an absent key reads as Missing and fails the load.
constexpr float Missing = -1.0f;

} // namespace

QString CalibrationFilePath()
{
    const QString folder = Platform::AppDataFolder();
    // An empty app data folder gives an empty path, which the file-based SaveCal and LoadCal turn
    // into false.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/WheelCal.ini");
}

QString BinaryFilePath()
{
    const QString folder = Platform::AppDataFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Calib731_32.bin");
}

bool SaveCal(const TWheelCalibration &Cal, IniFile &Ini, const QString &Name)
{
    IniBatch batch(Ini);
    for (const TKey &key : Keys())
        // Up to 15 significant digits and "." always: the value reads back as stored.
        Ini.WriteString(Name, QLatin1String(key.Name), QString::number(double(FieldOf(Cal, key)), 'g', 15));
    // The 19 writes share one batch; the save's result is what Finish reports.
    return batch.Finish();
}

bool LoadCal(TWheelCalibration &Cal, const IniFile &Ini, const QString &Name)
{
    // From now on the program writes numbers with "." (the data log too).
    Tolvex::UsePointDecimalSeparator();
    // Working on a copy means a failure at any key returns before Cal is touched.
    TWheelCalibration loaded = Cal;
    for (const TKey &key : Keys()) {
        bool ok = false;
        const float value = Ini.ReadString(Name, QLatin1String(key.Name), QStringLiteral("-1")).trimmed().toFloat(&ok);
        // "abc" fails conversion and a stored -1 matches Missing exactly; either ends the load
        // with Cal unchanged.
        if (!ok || value == Missing)
            return false;
        FieldOf(loaded, key) = value;
    }
    // K values come from the loaded extremes, computed on the copy.
    loaded.ComputeKValues();
    // Only the stored values move over; capture state and hooks stay.
    for (const TKey &key : Keys())
        FieldOf(Cal, key) = FieldOf(loaded, key);
    Cal.FChCalKVal = loaded.FChCalKVal;
    return true;
}

bool SaveCal(const TWheelCalibration &Cal, const QString &Name)
{
    const QString path = CalibrationFilePath();
    if (path.isEmpty())
        return false;
    IniFile ini(path);
    return SaveCal(Cal, ini, Name);
}

bool LoadCal(TWheelCalibration &Cal, const QString &Name)
{
    const QString path = CalibrationFilePath();
    if (path.isEmpty()) {
        // The separator is switched on this path too, so the program writes numbers the same way
        // whether or not a folder exists.
        Tolvex::UsePointDecimalSeparator();
        return false;
    }
    const IniFile ini(path);
    return LoadCal(Cal, ini, Name);
}

TBinaryImage BinaryImage(const std::array<uint8_t, BinarySize - 1> &Registers)
{
    TBinaryImage image{};
    uint8_t sum = 0;
    for (size_t i = 0; i < Registers.size(); ++i) {
        image[i] = Registers[i];
        // Running XOR of the 32 bytes: 0x01 then 0x03 leave 0x02.
        sum ^= Registers[i];
    }
    image[BinarySize - 1] = sum;
    return image;
}

TBinaryResult WriteBinaryFile(const std::function<bool(uint8_t Address, int Length, uint8_t *Into)> &Read,
                              const QString &Path, QString &Error)
{
    // The blocks hold 10 + 5 + 16 + 1 = 32 bytes, packed in read order; at moves on by each
    // block's Length.
    std::array<uint8_t, BinarySize - 1> registers{};
    size_t at = 0;
    for (const TRegisterRead &r : BinaryReads) {
        // A missing callback counts as a failed read.
        if (!Read || !Read(r.Address, r.Length, registers.data() + at)) {
            // Two-digit upper-case hex: the block at 0x40 of length 10 reports "40 to 49".
            const auto hex = [](int v) { return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0')); };
            Error = QStringLiteral("Could not read registers %1 to %2 from the device")
                        .arg(hex(r.Address), hex(r.Address + r.Length - 1));
            return TBinaryResult::brReadFailed;
        }
        at += size_t(r.Length);
    }
    const TBinaryImage image = BinaryImage(registers);
    // Checked after the reads, so an empty path still reads the device before failing.
    if (Path.isEmpty()) {
        Error = QStringLiteral("No folder to write the file to");
        return TBinaryResult::brFileFailed;
    }
    // The full 33-byte image, with Error handed on for the save to report into.
    if (!WholeFile::Save(Path, QByteArray(reinterpret_cast<const char *>(image.data()), BinarySize), &Error))
        return TBinaryResult::brFileFailed;
    return TBinaryResult::brWritten;
}

} // namespace CalibrationStorage
