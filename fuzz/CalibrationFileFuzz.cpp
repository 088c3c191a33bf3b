// The calibration file: any file is read as the calibration section. A file that loads
// is saved into a fresh file and must load again to the same values; one that does not
// load leaves the calibration as it was. The loaded values then go through what the
// calibration window does with them (the current estimate, the phase in degrees).

#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "calibration/CalibrationStorage.h"
#include "calibration/WheelCalibration.h"
#include "core/IniFile.h"

#include <QFile>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace {

// The stored values, NaN equal to NaN.
bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SameStored(const TWheelCalibration &a, const TWheelCalibration &b)
{
    if (!SameFloat(a.PhaDelFinal, b.PhaDelFinal) || !SameFloat(a.PhaDelFinalSin, b.PhaDelFinalSin)
        || !SameFloat(a.PhaDelFinalCos, b.PhaDelFinalCos))
        return false;
    for (size_t k = 0; k < 4; ++k)
        if (!SameFloat(a.FChCalMax[k], b.FChCalMax[k]) || !SameFloat(a.FChCalMin[k], b.FChCalMin[k])
            || !SameFloat(a.ChCalInvMax[k], b.ChCalInvMax[k]) || !SameFloat(a.ChCalInvMin[k], b.ChCalInvMin[k]))
            return false;
    // The K values follow from the extremes; over a minimum of 0 they are infinite, and
    // -0 (written as 0) turns their sign.
    for (size_t k = 0; k < 4; ++k)
        if (a.FChCalMin[k] != 0 && !SameFloat(a.FChCalKVal[k], b.FChCalKVal[k]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int trim = in.Byte() % (TWheelCalibration::TrimCount + 2);
    const int base1 = in.Byte() % 8, base2 = in.Byte() % 8;
    const int target1 = in.Byte() % 64, target2 = in.Byte() % 64;
    size_t rest = in.Left();
    const uint8_t *content = in.Take(rest);

    const QString path = FuzzFolder("kvr731-calfuzz") + QStringLiteral("/WheelCal.ini");
    WriteFuzzFile(path, content, rest);
    const QString section = QString::fromLatin1(CalibrationStorage::Section);

    TWheelCalibration cal;
    cal.PhaDelFinal = 1.25f;
    const TWheelCalibration before = cal;
    if (!CalibrationStorage::LoadCal(cal, IniFile(path), section)) {
        if (!SameStored(cal, before))
            std::abort();
        return 0;
    }

    const QString copy = FuzzFolder("kvr731-calfuzz") + QStringLiteral("/WheelCal-again.ini");
    QFile::remove(copy);
    {
        IniFile out(copy);
        if (!CalibrationStorage::SaveCal(cal, out, section))
            std::abort();
    }
    TWheelCalibration again;
    if (!CalibrationStorage::LoadCal(again, IniFile(copy), section) || !SameStored(again, cal))
        std::abort();

    cal.TakeTrimByte(uint8_t(trim));
    TWheelCalibration::TIaEstimate estimate;
    cal.EstimateIa(base1, base2, target1, target2, estimate);
    (void)cal.PhaseDelayDegrees();
    return 0;
}
