/*
 * Looks up known tool models by product ID, formats firmware versions and judges a tool's firmware
 * against the updater's minimums. A packed value holds the version in its upper 16 bits, followed
 * by a build byte and a release byte. Judge checks the tool's version against a minimum, then its
 * full level against a reference level; the reference is the shipped level when that is at least
 * as new as the updater's value.
 */
#include "link/ui/CtFirmware.h"

#include <array>

namespace CtFirmware {

namespace {

constexpr std::array<TCtModel, 3> Models{{
    {0x0108, "LK410", "LK410", 0x0106140B},
    {0x0107, "LK410A", "LK410A", 0x0100010B},
    {0x0103, "RM300", "RM300", 0x0127020A},
}};

// The updater's value for a model: packed when it is 1 or more, else the plain
// version of the fallback field (the LK410A has no fallback of its own).
struct TUpdaterValue {
    int32_t Packed;
    int32_t Plain;
};

// Any product ID other than the two listed falls through to the RM300 fields.
TUpdaterValue UpdaterValue(uint16_t productId, const TMinVer &m)
{
    switch (productId) {
    case 0x0108:
        return {m.LK410N, m.LK410};
    case 0x0107:
        return {m.LK410A, m.LK410A};
    default:
        return {m.RM300N, m.RM300};
    }
}

} // namespace

std::optional<TCtModel> ModelOf(uint16_t productId)
{
    for (const TCtModel &m : Models)
        if (m.ProductID == productId)
            return m;
    return std::nullopt;
}

QString VersionText(uint32_t version)
{
    // Only the low 16 bits are used, printed as four uppercase hex digits and split after the
    // second: 0x0312 gives 03.12.
    const QString hex = QStringLiteral("%1").arg(version & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
    return hex.left(2) + QLatin1Char('.') + hex.mid(2);
}

TFirmwareLevel Unpack(int32_t packed)
{
    const auto u = static_cast<uint32_t>(packed);
    // For example, 0x0312050B unpacks to version 0x0312, build 5, release 0x0B.
    return {u >> 16, (u >> 8) & 0xFF, u & 0xFF};
}

QString PackedVersionText(int32_t packed)
{
    const TFirmwareLevel l = Unpack(packed);
    // That same value prints as V03.12 Build 5 Release 0B, with the build in decimal and the
    // release in two hex digits.
    return QLatin1Char('V') + VersionText(static_cast<uint32_t>(l.Version)) + QStringLiteral(" Build ") +
           QString::number(l.Build) + QStringLiteral(" Release ") +
           QStringLiteral("%1").arg(l.Release, 2, 16, QLatin1Char('0')).toUpper();
}

QString ReleaseName(uint8_t release)
{
    switch (release) {
    case 10:
        return QStringLiteral("Alpha");
    case 11:
        return QStringLiteral("Beta");
    case 12:
        return QStringLiteral("Customer");
    default:
        return QStringLiteral("Custom");
    }
}

TFirmwareJudgement Judge(uint16_t productId, const TFirmwareLevel &level, const TMinVer &minVer)
{
    TFirmwareJudgement j;
    const std::optional<TCtModel> model = ModelOf(productId);
    if (!model)
        return j; // no minimum applies to a tool we do not know: it is only unsupported

    j.Supported = true;
    const TUpdaterValue v = UpdaterValue(productId, minVer);
    int64_t minimum = 0;
    TFirmwareLevel reference;
    // Zero and negative updater values take the plain path.
    if (v.Packed >= 1) {
        j.StableLabel = PackedVersionText(v.Packed);
        j.FLocalPref = v.Packed <= model->Shipped;
        j.FSameVersion = v.Packed == model->Shipped;
        reference = Unpack(v.Packed);
        // Only the version part counts as the hard minimum; build and release matter only through
        // the reference level.
        minimum = reference.Version;
    } else {
        j.StableLabel = VersionText(static_cast<uint32_t>(v.Plain));
        minimum = v.Plain;
        reference = {v.Plain, 0, 0};
    }
    if (j.FLocalPref)
        reference = Unpack(model->Shipped);
    j.PreferredLabel = j.FLocalPref ? PackedVersionText(model->Shipped) : j.StableLabel;

    // For example, a minimum of version 2 with the tool at version 1 gives Outdated; at version 2
    // the tool's full level is then compared with the reference.
    if (minimum > level.Version)
        j.State = TFirmwareState::Outdated;
    else if (level < reference)
        j.State = TFirmwareState::UpdateRecommended;
    else
        j.State = TFirmwareState::UpToDate;
    return j;
}

} // namespace CtFirmware
