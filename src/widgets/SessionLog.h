#pragma once
// Append-only text log of the messages shown in the main window, so that a user can
// send us what happened. The file is rotated when it passes a size limit and one older
// file is kept beside it ("<name>.1"). Writing is best effort: any failure is dropped.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

class TSessionLog {
public:
    static constexpr int64_t DefaultMaxSize = 1024 * 1024;

    explicit TSessionLog(const QString &Path, int64_t MaxSize = DefaultMaxSize);

    // Appends "<local time>  <INFO|ERROR>  <Text>". Returns false when the line could
    // not be written; callers are free to ignore that.
    bool Append(const QString &Text, bool IsError);

    QString Path() const { return FPath; }
    QString OldPath() const { return FPath + QStringLiteral(".1"); }

    // Source of the time stamp; tests replace it to get fixed lines.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    // The line written for Text, without the line end.
    QString FormatLine(const QString &Text, bool IsError) const;

private:
    void RotateIfFull();

    QString FPath;
    int64_t FMaxSize;
};
