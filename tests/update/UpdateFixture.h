/*
 * Gives each update test its own temporary folder, holding an ini file used as the
 * installed-program registry and a data folder, plus a loopback server. SetUp points the code
 * under test at these through environment variables, and TearDown puts the update address back.
 * Helpers write registry and updates.ini entries, build the version list the server returns, and
 * zip members with 7za. Others run a worker until its end is reported and supply a slow 7za
 * substitute whose start can be awaited.
 */
#pragma once
// A private world for update tests: a machine registry, a local data folder, a loopback
// server, archives made with 7za, and a way to wait for a worker.

#include "TestHttpServer.h"
#include "core/IniFile.h"
#include "update/WebThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

class UpdateFixture : public ::testing::Test {
protected:
    QTemporaryDir Root;
    QString LocalDataPath; // <root>/data/Tolvex/
    QString Registry;
    TestHttpServer Server;
    QByteArray OldUpdateUrl;

    void SetUp() override
    {
        // Every path below lives under Root; a failed ASSERT in SetUp skips the test body.
        ASSERT_TRUE(Root.isValid());
        LocalDataPath = Root.filePath(QStringLiteral("data/Tolvex/"));
        QDir().mkpath(LocalDataPath);
        Registry = Root.filePath(QStringLiteral("software.ini"));
        qputenv("KVR731_SOFTWARE_INI", Registry.toUtf8());
        // The previous update address is kept for TearDown, and KVR731_7ZA is cleared so a test
        // only gets a substitute tool when it sets one.
        OldUpdateUrl = qgetenv("KVR731_UPDATE_URL");
        qputenv("KVR731_UPDATE_URL", Server.Base().toString().toUtf8());
        qunsetenv("KVR731_7ZA");
    }
    void TearDown() override
    {
        qputenv("KVR731_UPDATE_URL", OldUpdateUrl);
        qunsetenv("KVR731_7ZA");
    }

    TWebSettings Settings() const
    {
        TWebSettings s;
        s.LocalDataPath = LocalDataPath;
        return s;
    }
    void Installed(const QString &RegName, const QString &Version)
    {
        IniFile ini(Registry);
        ini.WriteString(RegName, QStringLiteral("Version"), Version);
    }
    void Downloaded(const QString &RegName, const QString &Version, const QString &Path)
    {
        QDir().mkpath(LocalDataPath + QStringLiteral("Updates"));
        IniFile ini(LocalDataPath + QStringLiteral("Updates/updates.ini"));
        ini.WriteString(QStringLiteral("Version"), RegName, Version);
        ini.WriteString(QStringLiteral("Path"), RegName, Path);
    }
    static QByteArray Record(const QString &RegName, const QString &Name, const QString &Version,
                             const QString &Link, const QString &Md5 = QString(), const QString &Text = QString())
    {
        // Fields are joined with '~' as registry name, display name, version, link, text, MD5 and
        // a fixed last field; text comes before MD5 although the parameters run the other way.
        return QStringList{RegName, Name, Version, Link, Text, Md5, QStringLiteral("x")}.join(QLatin1Char('~')).toUtf8();
    }
    static QByteArray List(const QList<QByteArray> &Records)
    {
        // Header, record count and a fixed 7, then records separated by "~\n"; two records give
        // "VSTART\n2~7~<r1>~\n<r2>\nVEND".
        QByteArray text = "VSTART\n" + QByteArray::number(Records.size()) + "~7~";
        for (int i = 0; i < Records.size(); ++i)
            text += (i ? "~\n" : "") + Records[i];
        return text + "\nVEND";
    }
    static const QByteArray &ListPath()
    {
        static const QByteArray path = "/images/stories/software/web_version_check_v3.txt";
        return path;
    }
    QString Url(const QByteArray &Path) const { return Server.Base().toString() + QString::fromLatin1(Path); }

    // A zip archive with these members, made by 7za.
    QByteArray Archive(const std::map<QString, QByteArray> &Members)
    {
        // Each archive gets a fresh pack folder, so members of earlier archives never end up in
        // this zip.
        const QString folder = Root.filePath(QStringLiteral("pack%1").arg(++FPacks));
        QDir().mkpath(folder);
        QStringList names;
        for (const auto &[name, bytes] : Members) {
            QFile f(folder + QLatin1Char('/') + name);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            names << name;
        }
        QProcess zip;
        zip.setWorkingDirectory(folder);
        // Member names are relative to the working folder, so the zip stores them without
        // directories.
        zip.start(QStringLiteral("7za"), QStringList{QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("out.zip")} + names);
        EXPECT_TRUE(zip.waitForFinished(120000));
        QFile out(folder + QStringLiteral("/out.zip"));
        EXPECT_TRUE(out.open(QIODevice::ReadOnly));
        return out.readAll();
    }

    // Starts the worker and waits (without a clock of its own) until its end is reported.
    static bool Run(TWebThread &Worker)
    {
        bool done = false;
        // The previous handler is chained, so a callback the test installed still runs before done
        // is set.
        auto previous = Worker.OnTerminate;
        Worker.OnTerminate = [&] {
            if (previous)
                previous();
            done = true;
        };
        Worker.start();
        // qWaitFor processes events while it waits, which lets a queued end report reach the
        // handler; it returns false after two minutes.
        return QTest::qWaitFor([&] { return done; }, 120000);
    }

    // A stand-in for 7za that leaves a half-unpacked file in its working folder (the
    // download folder), marks that it runs, and then takes its time: a minute, or until
    // it is killed.
    QString SlowSevenZip()
    {
        const QString script = Root.filePath(QStringLiteral("slow7za.sh"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes into its working folder, creates the mark that WaitUnpacking polls,
        // then replaces itself with sleep, so killing the process ends the wait.
        f.write("#!/bin/sh\necho half > kvr731.deb\ntouch \"" + UnpackingMark().toUtf8() + "\"\nexec sleep 60\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return script;
    }
    QString UnpackingMark() const { return Root.filePath(QStringLiteral("unpacking")); }
    bool WaitUnpacking() const
    {
        return QTest::qWaitFor([&] { return QFileInfo::exists(UnpackingMark()); }, 120000);
    }

private:
    int FPacks = 0;
};
