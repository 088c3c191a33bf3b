// IniFile round trip: any file is read, one value is written (into a section and key of
// the file, or new ones), and the file read again must give that value and still hold
// every other line of the original, byte for byte.

#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "core/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

// The file's lines as bytes: split at LF, one CR before it dropped, a UTF-8 byte order
// mark at the start left out (the reader skips it). Bytes, not text: a file read as
// Latin-1 because of one odd byte reads as UTF-8 once the line holding that byte is
// replaced, and the other lines must keep their bytes, not their decoding.
QList<QByteArray> Lines(QByteArray data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        const qsizetype end = nl < 0 ? data.size() : nl;
        QByteArray line = data.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        start = end + 1;
    }
    return lines;
}

QString Name(FuzzInput &in)
{
    static const char alphabet[] = "abcXYZ019_ .-";
    QString name;
    const int length = 1 + in.Byte() % 6;
    for (int i = 0; i < length; ++i)
        name += QLatin1Char(alphabet[in.Byte() % (sizeof alphabet - 1)]);
    return name.trimmed().isEmpty() ? QStringLiteral("k") : name.trimmed();
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t choice = in.Byte();
    QString section = Name(in);
    QString key = Name(in);
    const QString value = Name(in);
    size_t rest = in.Left();
    const uint8_t *content = in.Take(rest);
    const QByteArray original(reinterpret_cast<const char *>(content), static_cast<qsizetype>(rest));

    const QString path = FuzzFolder("kvr731-inifuzz") + QStringLiteral("/fuzz.ini");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(original) != original.size())
            std::abort();
    }
    IniFile ini(path);
    // Sometimes a section and key the file already has, to replace a value in place.
    const QStringList sections = ini.ReadSections();
    if ((choice & 1) && !sections.isEmpty()) {
        section = sections[choice % sections.size()];
        const QStringList keys = ini.ReadSection(section);
        if ((choice & 2) && !keys.isEmpty())
            key = keys[(choice >> 2) % keys.size()];
    }
    // Names that the format cannot hold are not a round trip.
    const QString s = section.trimmed(), k = key.trimmed();
    if (s.isEmpty() || k.isEmpty() || s.contains(QLatin1Char(']')) || k.contains(QLatin1Char('='))
        || k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('#'))
        || s != section || k != key)
        return 0;
    // Nor are names beyond ASCII in a file read as Latin-1: once the line holding its only
    // odd bytes is replaced, the file reads as UTF-8 and such a name reads differently
    // (its bytes stay, which the line check below sees).
    const auto ascii = [](const QString &name) {
        return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(original); // decoding happens on conversion
    if (utf8.hasError() && !(ascii(s) && ascii(k)))
        return 0;
    if (!ini.WriteString(section, key, value))
        std::abort();

    IniFile again(path);
    if (again.ReadString(section, key, QStringLiteral("<missing>")) != value)
        std::abort();
    // Every line of the original but the one replaced is still there.
    std::map<QByteArray, int> left;
    for (const QByteArray &line : Lines(ReadAll(path)))
        ++left[line];
    int lost = 0;
    for (const QByteArray &line : Lines(original))
        if (--left[line] < 0)
            ++lost;
    if (lost > 1)
        std::abort();
    return 0;
}
