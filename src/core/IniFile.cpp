/*
 * Keeps an INI file as a vector of raw lines, so reads scan those lines and writes edit them in
 * place before the whole vector is saved again. Reload fills the lines and sets the encoding and
 * unreadable flags. The finders locate a section header, its end and a key line, comparing trimmed
 * names case-insensitively. Each change marks the vector dirty and calls Commit, which saves
 * through UpdateFile only when no batch is open. Write failures go to LastError and to one
 * reporter that all instances share under a mutex.
 */
#include "core/IniFile.h"

#include "core/Tolvex.h"
#include "core/WholeFile.h"

#include <QFile>
#include <QStringDecoder>

#include <mutex>

// Reading at once means a missing file starts with no lines, and a file that cannot be opened is
// flagged before any write.
IniFile::IniFile(QString fileName) : FFileName(std::move(fileName)) { Reload(); }

void IniFile::Reload()
{
    // Clearing every flag first keeps a reload from inheriting the encoding or unreadable state of
    // an earlier read.
    FLines.clear();
    FDirty = false;
    FUnreadable = false;
    FLatin1 = false;
    QFile file(FFileName);
    // A missing file is simply empty; the first write creates it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Writing now would replace a file we could not read with a few keys.
        FUnreadable = true;
        return;
    }
    const QByteArray data = file.readAll();
    // Files written on Windows are in its ANSI code page; keep their bytes as they
    // are rather than turning them into replacement characters on the next write.
    // Stateless: a file that ends in the middle of a UTF-8 sequence ("é" in Latin-1 as
    // its last byte) is not UTF-8; a decoder left waiting for the rest would drop it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(data);
    if (utf8.hasError()) {
        FLatin1 = true;
        text = QString::fromLatin1(data);
    }
    // Splits on LF and drops one trailing CR per line; a final newline adds no empty line, because
    // start then equals the size. Example: "a\r\nb\n" gives "a" and "b"; empty text gives no
    // lines.
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = nl < 0 ? text.size() : nl;
        QString line = text.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        FLines.push_back(line);
        start = end + 1;
    }
}

bool IniFile::IsSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    // A header needs "[" plus at least one more character, and the name runs to the first "]", so
    // " [ Main ] ;x" gives "Main" and "[]" gives an empty name.
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::IsKeyLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    // Blank lines and ';' or '#' comments are never keys. The value is everything after the first
    // '=' without trimming, so "k = v" gives ReadString the value " v".
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    const QString k = line.left(eq).trimmed();
    if (k.isEmpty())
        return false;
    if (key)
        *key = k;
    if (value)
        *value = line.mid(eq + 1);
    return true;
}

int IniFile::FindSection(const QString &section) const
{
    QString name;
    // Returns the first matching header, so reads and writes never reach a later header with the
    // same name.
    for (size_t i = 0; i < FLines.size(); ++i)
        if (IsSectionLine(FLines[i], &name) && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int IniFile::SectionEnd(int sectionLine) const
{
    // A section runs up to the next header or the end of the file, so blank and comment lines
    // before the next header belong to it.
    size_t i = static_cast<size_t>(sectionLine) + 1;
    while (i < FLines.size() && !IsSectionLine(FLines[i], nullptr))
        ++i;
    return static_cast<int>(i);
}

int IniFile::FindKey(int sectionLine, const QString &key) const
{
    const int end = SectionEnd(sectionLine);
    QString k;
    for (int i = sectionLine + 1; i < end; ++i)
        if (IsKeyLine(FLines[static_cast<size_t>(i)], &k, nullptr) && k.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const int s = FindSection(section);
    if (s < 0)
        return def;
    const int k = FindKey(s, key);
    if (k < 0)
        return def;
    QString value;
    IsKeyLine(FLines[static_cast<size_t>(k)], nullptr, &value);
    return value;
}

int IniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    if (!ValueExists(section, key))
        return def;
    const QString t = ReadString(section, key, QString()).trimmed();
    bool ok = false;
    int v = 0;
    // A '$' or '0x' prefix is read as unsigned hexadecimal and then cast, so "$FFFFFFFF" gives -1;
    // text that does not parse, including decimal outside the int range, gives def.
    if (t.startsWith(QLatin1Char('$')))
        v = static_cast<int>(t.mid(1).toUInt(&ok, 16));
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = static_cast<int>(t.mid(2).toUInt(&ok, 16));
    else
        v = t.toInt(&ok, 10);
    return ok ? v : def;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    if (!ValueExists(section, key))
        return def;
    const QString t = ReadString(section, key, QString()).trimmed();
    // Unlike the other readers, a present value that cannot be read throws instead of returning
    // def: "yes" and an empty value raise EConvertError, while "2" gives true.
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const long long v = t.toLongLong(&ok, 10);
    if (!ok)
        throw Tolvex::EConvertError("'" + t.toStdString() + "' is not a valid boolean value");
    return v != 0;
}

double IniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    if (!ValueExists(section, key))
        return def;
    bool ok = false;
    const double v = ReadString(section, key, QString()).trimmed().toDouble(&ok);
    return ok ? v : def;
}

bool IniFile::SectionExists(const QString &section) const { return FindSection(section) >= 0; }

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    const int s = FindSection(section);
    return s >= 0 && FindKey(s, key) >= 0;
}

QStringList IniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const int s = FindSection(section);
    if (s < 0)
        return keys;
    const int end = SectionEnd(s);
    QString k;
    for (int i = s + 1; i < end; ++i)
        if (IsKeyLine(FLines[static_cast<size_t>(i)], &k, nullptr))
            keys << k;
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    QString name;
    for (const QString &line : FLines)
        if (IsSectionLine(line, &name))
            names << name;
    return names;
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // Line breaks in a value would break the file apart; keep it on one line.
    QString v = value;
    // CR LF becomes two spaces.
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = key.trimmed() + QLatin1Char('=') + v;
    const int s = FindSection(section);
    if (s < 0) {
        // A new section goes at the end, after a blank line unless the last line is already blank;
        // in an empty file the header becomes the first line.
        if (!FLines.empty() && !FLines.back().trimmed().isEmpty())
            FLines.emplace_back();
        FLines.push_back(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        FLines.push_back(line);
    } else {
        const int k = FindKey(s, key);
        if (k >= 0) {
            FLines[static_cast<size_t>(k)] = line;
        } else {
            // After the last non-blank line of the section, so a blank separator stays last.
            int at = SectionEnd(s);
            // Example: header at 0, "a=1" at 1, a blank line at 2, the next header at 3.
            // SectionEnd gives 3, the blank line moves at back to 2, and the new key goes in ahead
            // of the blank line.
            while (at > s + 1 && FLines[static_cast<size_t>(at - 1)].trimmed().isEmpty())
                --at;
            FLines.insert(FLines.begin() + at, line);
        }
    }
    FDirty = true;
    // While a batch is open this only leaves the vector dirty; EndBatch saves it.
    return Commit();
}

bool IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    return WriteString(section, key, QString::number(value, 'g', 15));
}

bool IniFile::DeleteKey(const QString &section, const QString &key)
{
    const int s = FindSection(section);
    if (s < 0)
        return true;
    const int k = FindKey(s, key);
    if (k < 0)
        return true;
    // Only the first matching line is removed, so a duplicate key further down becomes the one
    // that is read.
    FLines.erase(FLines.begin() + k);
    FDirty = true;
    return Commit();
}

bool IniFile::EraseSection(const QString &section)
{
    bool erased = false;
    // Searching again after each erase removes every header of that name together with its lines.
    for (int s = FindSection(section); s >= 0; s = FindSection(section)) {
        FLines.erase(FLines.begin() + s, FLines.begin() + SectionEnd(s));
        erased = true;
    }
    if (!erased)
        return true;
    FDirty = true;
    return Commit();
}

bool IniFile::EndBatch()
{
    // The depth never drops below zero, so an extra EndBatch just commits. Inner EndBatch calls
    // return true without writing.
    if (FBatchDepth > 0)
        --FBatchDepth;
    return Commit();
}

bool IniFile::Commit()
{
    // Nothing is written while nothing has changed, so an untouched file is never rewritten.
    if (FBatchDepth > 0 || !FDirty)
        return true;
    return UpdateFile();
}

namespace {
std::mutex gReporterMutex;
IniFile::TWriteFailureReporter gReporter;
} // namespace

void IniFile::SetWriteFailureReporter(TWriteFailureReporter Reporter)
{
    std::lock_guard lock(gReporterMutex);
    gReporter = std::move(Reporter);
}

bool IniFile::Failed(const QString &Error)
{
    FLastError = Error;
    // The reporter is copied under the lock and called outside it, so a reporter that installs a
    // new reporter, or whose own IniFile write fails, does not block on the mutex.
    TWriteFailureReporter reporter;
    {
        std::lock_guard lock(gReporterMutex);
        reporter = gReporter;
    }
    if (reporter)
        reporter(Error);
    return false;
}

bool IniFile::UpdateFile()
{
    // This keeps a file that exists but could not be read from being replaced by only the lines
    // written since.
    if (FUnreadable)
        return Failed(QStringLiteral("Cannot write %1: the file exists but could not be read").arg(FFileName));
    QByteArray out;
    for (const QString &line : FLines) {
        // The encoding found on Reload is kept. toLatin1 writes '?' for characters outside
        // Latin-1. Every line, including the last, ends in CR LF.
        out += FLatin1 ? line.toLatin1() : line.toUtf8();
        out += "\r\n";
    }
    QString error;
    if (!WholeFile::Save(FFileName, out, &error))
        return Failed(QStringLiteral("Cannot write %1: %2").arg(FFileName, error));
    // On failure the dirty flag stays set, so the next Commit tries to write the whole file again.
    FDirty = false;
    FLastError.clear();
    return true;
}
