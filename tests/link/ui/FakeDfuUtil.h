#pragma once
// A dfu-util stand-in for the updater's tests, in a folder of its own.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A dfu-util stand-in: lists the content of "listing" from the poll numbered "appear" on,
// logs every call's arguments, and ends a download with the code in "exit".
class FakeDfuUtil {
public:
    FakeDfuUtil()
    {
        const QString script = QStringLiteral(
            "#!/bin/sh\n"
            "d=$(dirname \"$0\")\n"
            "echo \"$@\" >> \"$d/calls\"\n"
            "if [ \"$1\" = -l ]; then\n"
            "  n=$(cat \"$d/polls\" 2>/dev/null || echo 0); n=$((n+1)); echo $n > \"$d/polls\"\n"
            "  echo 'dfu-util 0.11'\n"
            "  if [ $n -ge $(cat \"$d/appear\") ]; then cat \"$d/listing\"; fi\n"
            "  exit 0\n"
            "fi\n"
            "printf 'Download\\t[=====    ]  50%%\\rDownload\\t[=========] 100%%\\n'\n"
            "echo 'Download done.'\n"
            "exit $(cat \"$d/exit\")\n");
        Write(QStringLiteral("dfu-util"), script);
        QFile::setPermissions(Path(QStringLiteral("dfu-util")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        Write(QStringLiteral("listing"), QString());
        Write(QStringLiteral("appear"), QStringLiteral("1"));
        Write(QStringLiteral("exit"), QStringLiteral("0"));
    }
    QString Path(const QString &name) const { return Dir.filePath(name); }
    void Write(const QString &name, const QString &text) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    void ListOne() const
    {
        Write(QStringLiteral("listing"),
              QStringLiteral("Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-1\", alt=0, "
                             "name=\"@Internal Flash\", serial=\"3276\"\n"));
    }
    QStringList Calls() const
    {
        QFile f(Path(QStringLiteral("calls")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir Dir;
};
