/*
 * Turns version texts into four numbers and uses their order to set the update flags of each
 * record. Records are walked in order, and the walk stops at the first malformed version.
 */
#include "update/CompareVersions.h"

#include <QStringList>

std::optional<TVersionNumbers> ParseVersion(const QString &Text)
{
    if (Text.size() < 2)
        return std::nullopt;
    const QStringList parts = Text.mid(1).split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    TVersionNumbers numbers{};
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        if (part.isEmpty())
            return std::nullopt;
        // Only ASCII digits are accepted, so a sign, a blank or any other character makes the text
        // malformed.
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        bool ok = false;
        // ok goes false when the digits do not fit 64 bits; a part of twenty nines is one example.
        numbers[i] = part.toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

namespace {

// a newer than b; nothing when either is malformed.
std::optional<bool> Newer(const QString &a, const QString &b)
{
    const auto va = ParseVersion(a);
    const auto vb = ParseVersion(b);
    if (!va || !vb)
        return std::nullopt;
    return *va > *vb;
}

void Offer(TUpdateRecord &r, bool installOnly)
{
    r.UpdateRequired = true;
    r.InstallOnly = installOnly;
}

void Nothing(TUpdateRecord &r)
{
    // Setting NotAvailable also makes any later CompareVersions walk skip this record.
    r.NotAvailable = true;
    r.UpdateRequired = false;
    r.InstallOnly = false;
}

// False when a malformed version stops the walk.
bool Decide(TUpdateRecord &r)
{
    const QString &C = r.CurrentVersion;
    const QString &W = r.WebVersion;
    const QString &L = r.LocalVersion;
    if (!C.isEmpty() && !W.isEmpty()) {
        const auto webNewer = Newer(W, C);
        if (!webNewer)
            return false;
        // W is equal to C or older than C.
        if (!*webNewer) {
            Nothing(r);
            return true;
        }
        if (L.isEmpty()) {
            Offer(r, false);
            return true;
        }
        if (L == W) {
            Offer(r, true);
            return true;
        }
        const auto localNewer = Newer(L, W);
        if (!localNewer)
            return false;
        Offer(r, *localNewer);
        return true;
    }
    if (!C.isEmpty() && !L.isEmpty()) {
        const auto localNewer = Newer(L, C);
        if (!localNewer)
            return false;
        if (*localNewer)
            Offer(r, true);
        else
            Nothing(r);
        return true;
    }
    // This covers no installed version, or an installed version with neither an offered nor a
    // downloaded one.
    Nothing(r);
    return true;
}

} // namespace

void CompareVersions(TUpdateRecords &Records)
{
    for (TUpdateRecord &r : Records) {
        if (r.NotAvailable)
            continue;
        // Returning here, rather than moving on, leaves this record and every later one with the
        // flags they already had.
        if (!Decide(r))
            return;
    }
}
