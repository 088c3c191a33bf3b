// The maker's version list and the version comparison: any downloaded text is parsed,
// the versions it offers are taken as installed and downloaded versions too, and the
// decisions are made. The list never has more records than it says or holds; an offer
// needs an installed version, install-only needs an offer, and a version that parses
// reads the same when written again.

#include "FuzzInput.h"
#include "update/CompareVersions.h"
#include "update/VersionList.h"

#include <QByteArray>
#include <QStringList>

#include <cstdlib>

namespace {

QString VersionText(const TVersionNumbers &v)
{
    return QStringLiteral("V%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

void CheckVersion(const QString &text)
{
    const auto v = ParseVersion(text);
    if (v && ParseVersion(VersionText(*v)) != v)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t current = in.Byte(), local = in.Byte();
    size_t rest = in.Left();
    const uint8_t *body = in.Take(rest);

    const TVersionList list = ParseVersionList(QByteArray(reinterpret_cast<const char *>(body), qsizetype(rest)));
    if (list.Records.size() != size_t(list.RecordCount))
        std::abort();
    if (!list.Success) {
        if (list.RecordCount != 0)
            std::abort();
        return 0;
    }
    const auto items = SplitVersionList(QString::fromUtf8(QByteArray(reinterpret_cast<const char *>(body), qsizetype(rest))));
    if (!items || list.RecordCount > items->size())
        std::abort();

    // Installed and downloaded versions taken from the list's own versions, or none.
    TUpdateRecords records = list.Records;
    const auto pick = [&](uint8_t choice, size_t i) {
        const size_t n = records.size();
        return (choice >> (i % 8)) & 1 ? records[(i + choice) % n].WebVersion : QString();
    };
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].CurrentVersion = pick(current, i);
        records[i].LocalVersion = pick(local, i);
        CheckVersion(records[i].WebVersion);
    }
    CompareVersions(records);
    for (const TUpdateRecord &r : records) {
        if (r.InstallOnly && !r.UpdateRequired)
            std::abort();
        if (r.UpdateRequired && !ParseVersion(r.CurrentVersion))
            std::abort();
    }
    return 0;
}
