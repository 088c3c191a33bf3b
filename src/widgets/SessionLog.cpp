#include "widgets/SessionLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TSessionLog::TSessionLog(const QString &Path, int64_t MaxSize)
    : FPath(Path), FMaxSize(MaxSize)
{
}

QString TSessionLog::FormatLine(const QString &Text, bool IsError) const
{
    // Fixed-width type column so the file reads as a table; newlines inside a message
    // would break the one-line-per-message rule, so they become blanks.
    QString flat = Text;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("  ")
           + (IsError ? QStringLiteral("ERROR") : QStringLiteral("INFO ")) + QStringLiteral("  ")
           + flat;
}

void TSessionLog::RotateIfFull()
{
    const QFileInfo info(FPath);
    if (!info.exists() || info.size() < FMaxSize)
        return;
    QFile::remove(OldPath());
    if (!QFile::rename(FPath, OldPath()))
        QFile::remove(FPath); // never let the log grow without bound
}

bool TSessionLog::Append(const QString &Text, bool IsError)
{
    if (FPath.isEmpty())
        return false;
    // The folder may not exist yet at the first line, or may have been removed since.
    const QFileInfo info(FPath);
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath()))
        return false;
    RotateIfFull();
    QFile file(FPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    const QByteArray line = (FormatLine(Text, IsError) + QLatin1Char('\n')).toUtf8();
    return file.write(line) == line.size();
}
