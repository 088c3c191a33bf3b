#pragma once
// Scratch files for targets whose parsers read from disk: one private folder per run,
// and the fuzzer's bytes written into a file there. Any failure aborts: a target that
// cannot write its input would test nothing.

#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

// The run's folder, made once under /tmp from a name such as "kvr731-inifuzz".
inline QString FuzzFolder(const char *name)
{
    static const QString folder = [name] {
        QByteArray pattern = QByteArray("/tmp/") + name + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return QString::fromLocal8Bit(pattern);
    }();
    return folder;
}

inline void WriteFuzzFile(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}
