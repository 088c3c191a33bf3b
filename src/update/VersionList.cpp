#include "update/VersionList.h"

#include <algorithm>

namespace {

constexpr int ItemsRead = 7;

bool ReadCount(const QString &item, int &value)
{
    bool ok = false;
    value = item.toInt(&ok);
    return ok;
}

TUpdateRecord RecordAt(const QStringList &items, qsizetype first)
{
    auto item = [&](int k) { return first + k < items.size() ? items[first + k] : QString(); };
    TUpdateRecord r;
    r.RegName = item(0);
    r.AppName = item(1);
    r.WebVersion = item(2);
    r.WebLink = item(3);
    r.Exstra1 = item(4);
    r.Exstra2 = item(5);
    r.Exstra3 = item(6);
    return r;
}

} // namespace

std::optional<QStringList> SplitVersionList(const QString &Text)
{
    const qsizetype start = Text.indexOf(QLatin1String("VSTART"));
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + 6;
    const qsizetype end = Text.indexOf(QLatin1String("VEND"), from);
    if (end < 0)
        return std::nullopt;
    QString inner = Text.mid(from, end - from);
    inner.remove(QLatin1Char('\n'));
    return inner.split(QLatin1Char('~'));
}

TVersionList ParseVersionList(const QByteArray &Body)
{
    TVersionList list;
    const auto items = SplitVersionList(QString::fromUtf8(Body));
    if (!items || items->size() < 2)
        return list;
    int count = 0;
    int perRecord = 0;
    // Fewer than seven items per record would make records overlap (and zero would
    // never move on): such a list is as unusable as one without numbers.
    if (!ReadCount(items->at(0), count) || !ReadCount(items->at(1), perRecord) || count < 0
        || perRecord < ItemsRead)
        return list;
    list.Success = true;
    list.RecordItemCount = perRecord;
    // A list cannot hold more records than it has items; a wild count must not make
    // the program reserve memory for it.
    list.RecordCount = static_cast<int>(std::min<qsizetype>(count, items->size()));
    list.Records.resize(list.RecordCount);
    if (list.RecordCount == 0)
        return list;

    const qsizetype own = items->indexOf(MainRegName);
    if (own < 0)
        return list;
    list.Records[0] = RecordAt(*items, own);

    int slot = 1;
    qsizetype first = 2;
    for (int n = 0; n < count && first + ItemsRead <= items->size() && slot < list.RecordCount;
         ++n, first += perRecord) {
        if (items->at(first) == MainRegName)
            continue;
        list.Records[slot++] = RecordAt(*items, first);
    }
    return list;
}

TUpdateRecords FallbackRecords()
{
    TUpdateRecord own;
    own.RegName = MainRegName;
    own.AppName = MainAppName;
    return {own};
}
