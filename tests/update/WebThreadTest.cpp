// The worker against a loopback server: list checks (with what this machine has
// installed and downloaded) and downloads with their unpacking and checks.

#include "UpdateFixture.h"
#include "update/DownloadAddress.h"
#include "update/UpdaterClass.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QSslKey>

namespace {

class ListCheck : public UpdateFixture {
protected:
    // Runs a list check on the fixture's address and settings and returns the records. EXPECT
    // rather than ASSERT lets a failed run still hand back what the worker holds, and FRecordCount
    // must always match the number of records returned.
    TUpdateRecords Check(bool *success = nullptr)
    {
        TWebThread worker(UpdateListUrl(), TThreadCommand::tcGetWebStrings, Settings());
        EXPECT_TRUE(Run(worker));
        if (success)
            *success = worker.Success;
        EXPECT_EQ(worker.FRecordCount, int(worker.TempUpdateRecord.size()));
        return worker.TempUpdateRecord;
    }
};

// Several rules at once. Text after the installed version, " (build 7)", is cut off. The own
// record moves first. The download path becomes LocalLink. "tolvex_other" does not match
// "Tolvex_Other", so that product counts as not installed.
TEST_F(ListCheck, OffersByInstalledAndDownloadedVersions)
{
    Installed("Tolvex_KVR731", "V1.0.2.18 (build 7)");
    Installed("Tolvex_DfuWriter", "V2.0.0.0");
    Installed("tolvex_other", "V1.0.0.0"); // not the same key: names match with their case
    Downloaded("Tolvex_KVR731", "V1.0.3.0", "/somewhere/kvr731.deb");
    Server.Set(ListPath(), {200, List({Record("Tolvex_DfuWriter", "Tolvex DfuWriter", "V2.0.0.0", "http://x/d.zip"),
                                       Record("Tolvex_Other", "Tolvex Other", "V1.10.0.0", "http://x/o.zip"),
                                       Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", "http://x/k.zip")})});
    bool success = false;
    const TUpdateRecords r = Check(&success);
    EXPECT_TRUE(success);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].RegName, "Tolvex_KVR731");
    EXPECT_EQ(r[0].CurrentVersion, "V1.0.2.18");
    EXPECT_EQ(r[0].LocalLink, "/somewhere/kvr731.deb");
    EXPECT_TRUE(r[0].UpdateRequired && r[0].InstallOnly);
    EXPECT_EQ(r[1].RegName, "Tolvex_DfuWriter"); // same version: nothing
    EXPECT_TRUE(r[1].NotAvailable);
    EXPECT_FALSE(r[1].UpdateRequired);
    EXPECT_EQ(r[2].RegName, "Tolvex_Other"); // not installed: never offered
    EXPECT_TRUE(r[2].NotAvailable);
    EXPECT_FALSE(r[2].UpdateRequired);
}

// Without a Downloaded call there is no updates.ini, so the newer web version must be downloaded
// rather than only installed.
TEST_F(ListCheck, WithoutUpdatesFolderOnlyTheWebCounts)
{
    Installed("Tolvex_KVR731", "V1.0.2.18");
    Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", "http://x/k.zip")})});
    const TUpdateRecords r = Check();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].UpdateRequired);
    EXPECT_FALSE(r[0].InstallOnly);
    EXPECT_TRUE(r[0].LocalVersion.isEmpty());
}

TEST_F(ListCheck, ServerDownStillOffersEarlierDownload)
{
    Installed("Tolvex_KVR731", "V1.0.2.18");
    Downloaded("Tolvex_KVR731", "V1.0.3.0", "/somewhere/kvr731.deb");
    // Nothing listens here any more.
    const quint16 port = Server.serverPort();
    Server.close();
    qputenv("KVR731_UPDATE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
    bool success = true;
    const TUpdateRecords r = Check(&success);
    EXPECT_FALSE(success);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].AppName, "Tolvex KVR731");
    EXPECT_TRUE(r[0].UpdateRequired && r[0].InstallOnly);
}

// A 404 is refused even though its body is a valid list, and so are a body without markers and a
// non-numeric count. Each falls back to the own record with no web version, and with no download
// nothing is offered.
TEST_F(ListCheck, UnusableAnswersFallBackToOwnRecord)
{
    Installed("Tolvex_KVR731", "V1.0.2.18");
    const struct {
        const char *name;
        TestHttpServer::Route route;
    } cases[] = {
        {"not found", {404, "VSTART1~7~Tolvex_KVR731~a~V9.0.0.0~b~~~VEND"}},
        {"no markers", {200, "1~7~Tolvex_KVR731~a~V9.0.0.0~b~~~"}},
        {"count not a number", {200, "VSTARTone~7~Tolvex_KVR731~a~V9.0.0.0~b~~~VEND"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Server.Set(ListPath(), c.route);
        bool success = true;
        const TUpdateRecords r = Check(&success);
        EXPECT_FALSE(success);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].RegName, "Tolvex_KVR731");
        EXPECT_TRUE(r[0].WebVersion.isEmpty());
        EXPECT_FALSE(r[0].UpdateRequired);
    }
}

TEST_F(ListCheck, HttpsWithTrustedCertificateAndNoWayBackToHttp)
{
    // A certificate made now and trusted by this test only.
    const QString key = Root.filePath("key.pem"), cert = Root.filePath("cert.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(120000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().constData();
    QFile certFile(cert), keyFile(key);
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(&certFile, QSsl::Pem);
    const QSslKey privateKey(&keyFile, QSsl::Ec, QSsl::Pem);
    TestHttpServer tls(certificate, privateKey);
    // The default configuration gains the new certificate as a CA so the worker accepts the test
    // server, and the earlier configuration is restored at the end.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusted = before;
    trusted.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusted);

    Installed("Tolvex_KVR731", "V1.0.2.18");
    tls.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", "http://x/k.zip")})});
    qputenv("KVR731_UPDATE_URL", tls.Base().toString().toUtf8());
    bool success = false;
    TUpdateRecords r = Check(&success);
    EXPECT_TRUE(success);
    EXPECT_TRUE(r[0].UpdateRequired);

    // The same list, but the https address sends the client to plain http.
    Server.Set(ListPath(), {200, List({Record("Tolvex_KVR731", "Tolvex KVR731", "V1.0.3.0", "http://x/k.zip")})});
    // The https route now answers 302 with the plain http server's list address. An empty
    // Server.Requests shows the redirect was not followed, and the check fails without offering
    // anything.
    tls.Set(ListPath(), {302, {}, false, false, Url(ListPath()).toUtf8()});
    r = Check(&success);
    EXPECT_FALSE(success);
    EXPECT_FALSE(r[0].UpdateRequired);
    EXPECT_TRUE(Server.Requests.isEmpty());
    QSslConfiguration::setDefaultConfiguration(before);
}

class Download : public UpdateFixture {
protected:
    // Each OnProgress value in arrival order, so tests can check both the last value and that the
    // values never fall.
    std::vector<int> Progress;

    // Builds the download worker but does not run it, so a test can attach handlers or replace
    // settings first.
    std::unique_ptr<TWebThread> Start(const QByteArray &Path, const QString &Md5 = QString(),
                                      const QString &RegName = QStringLiteral("Tolvex_KVR731"))
    {
        auto worker = std::make_unique<TWebThread>(QUrl(Url(Path)), TThreadCommand::tcDownload, 0, Md5, RegName,
                                                   Settings());
        worker->OnProgress = [this](int p) { Progress.push_back(p); };
        return worker;
    }
    // Installers for the default RegName, "Tolvex_KVR731", are extracted here.
    QString Folder() const { return LocalDataPath + QStringLiteral("Updates/Tolvex_KVR731"); }
};

TEST_F(Download, UnpacksInstallerWithProgressAndChecksum)
{
    const QByteArray installer(300000, 'i');
    const QByteArray md5 = QCryptographicHash::hash(installer, QCryptographicHash::Md5).toHex();
    Server.Set("/k.zip", {200, Archive({{"readme.txt", "r"}, {"kvr731_1.0.3.0_amd64.deb", installer},
                                        {"z.run", "x"}})});
    // Something left from an earlier download goes.
    QDir().mkpath(Folder());
    QFile old(Folder() + "/old.deb");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    // The checksum is checked only when it has 32 characters, in upper or lower case; "temp" and
    // empty skip the check and still succeed. Each round also shows that old files, TempFile.zip
    // and the sibling ".download" folder are gone afterwards.
    for (const QString &sum : {QString::fromLatin1(md5.toUpper()), QString::fromLatin1(md5), QStringLiteral("temp"), QString()}) {
        SCOPED_TRACE(sum.toStdString());
        Progress.clear();
        auto worker = Start("/k.zip", sum);
        ASSERT_TRUE(Run(*worker));
        EXPECT_TRUE(worker->Success) << worker->ErrorText.toStdString();
        EXPECT_EQ(worker->MD5Check, sum.size() == 32);
        EXPECT_EQ(worker->InstallFile, Folder() + "/kvr731_1.0.3.0_amd64.deb"); // first in name order
        ASSERT_FALSE(Progress.empty());
        EXPECT_EQ(Progress.back(), 100);
        EXPECT_TRUE(std::is_sorted(Progress.begin(), Progress.end()));
        EXPECT_FALSE(QFileInfo::exists(Folder() + "/old.deb"));
        EXPECT_FALSE(QFileInfo::exists(Folder() + "/TempFile.zip"));
        EXPECT_FALSE(QFileInfo::exists(Folder() + ".download"));
    }
}

TEST_F(Download, ChunkedAnswerHasNoProgress)
{
    // The third field makes the answer chunked, so the total size is unknown and no progress is
    // reported; a .AppImage member counts as the installer.
    Server.Set("/k.zip", {200, Archive({{"kvr731.AppImage", QByteArray(5000, 'a')}}), true});
    auto worker = Start("/k.zip");
    ASSERT_TRUE(Run(*worker));
    EXPECT_TRUE(worker->Success);
    EXPECT_EQ(worker->InstallFile, Folder() + "/kvr731.AppImage");
    EXPECT_TRUE(Progress.empty());
}

TEST_F(Download, ChecksumMismatchDeletesInstaller)
{
    Server.Set("/k.zip", {200, Archive({{"kvr731.deb", "payload"}})});
    // A 32-character sum that does not match: the outcome is ChecksumFailed, and InstallFile still
    // names the extracted file, which has been deleted.
    auto worker = Start("/k.zip", "0123456789ABCDEF0123456789ABCDEF");
    ASSERT_TRUE(Run(*worker));
    EXPECT_FALSE(worker->Success);
    EXPECT_FALSE(worker->MD5Check);
    EXPECT_EQ(worker->Outcome, TDownloadOutcome::ChecksumFailed);
    EXPECT_EQ(worker->InstallFile, Folder() + "/kvr731.deb");
    EXPECT_FALSE(QFileInfo::exists(worker->InstallFile));
}

TEST_F(Download, FailuresSayWhy)
{
    // setup.exe and readme.txt are not taken as installers, so this archive yields NoInstaller.
    Server.Set("/noinstaller.zip", {200, Archive({{"setup.exe", "MZ"}, {"readme.txt", "r"}})});
    Server.Set("/garbage.zip", {200, "this is no archive"});
    Server.Set("/big.zip", {200, QByteArray(4096, 'z')});
    const struct {
        const char *name;
        QByteArray path;
        TDownloadOutcome outcome;
        qint64 limit;
        const char *sevenZip;
        const char *regName;
    } cases[] = {
        {"archive without an installer", "/noinstaller.zip", TDownloadOutcome::NoInstaller, 1 << 20, nullptr, "Tolvex_KVR731"},
        {"not an archive", "/garbage.zip", TDownloadOutcome::ExtractFailed, 1 << 20, nullptr, "Tolvex_KVR731"},
        {"not on the server", "/missing.zip", TDownloadOutcome::TransferFailed, 1 << 20, nullptr, "Tolvex_KVR731"},
        {"larger than allowed", "/big.zip", TDownloadOutcome::TooLarge, 1000, nullptr, "Tolvex_KVR731"},
        {"7za missing", "/noinstaller.zip", TDownloadOutcome::NoExtractor, 1 << 20, "/nonexistent/7za", "Tolvex_KVR731"},
        {"name that is no folder name", "/noinstaller.zip", TDownloadOutcome::FolderFailed, 1 << 20, nullptr, ".."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set or unset on every case so one case's extractor path never carries over to the next.
        if (c.sevenZip)
            qputenv("KVR731_7ZA", c.sevenZip);
        else
            qunsetenv("KVR731_7ZA");
        auto worker = Start(c.path, QString(), QString::fromLatin1(c.regName));
        TWebSettings settings = Settings();
        settings.MaxDownloadBytes = c.limit;
        worker = std::make_unique<TWebThread>(QUrl(Url(c.path)), TThreadCommand::tcDownload, 0, QString(),
                                              QString::fromLatin1(c.regName), settings);
        ASSERT_TRUE(Run(*worker));
        EXPECT_FALSE(worker->Success);
        EXPECT_EQ(worker->Outcome, c.outcome) << worker->ErrorText.toStdString();
        EXPECT_FALSE(worker->ErrorText.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(Folder() + ".download"));
    }
    // Nothing was written beside the Updates folder.
    EXPECT_EQ(QDir(LocalDataPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Updates"});
}

// Together with the first download test: old files are cleared after a successful download, but an
// installer already in the folder stays when the transfer fails.
TEST_F(Download, FailedTransferKeepsEarlierInstaller)
{
    QDir().mkpath(Folder());
    QFile old(Folder() + "/kvr731.deb");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    auto worker = Start("/missing.zip");
    ASSERT_TRUE(Run(*worker));
    EXPECT_EQ(worker->Outcome, TDownloadOutcome::TransferFailed);
    EXPECT_TRUE(QFileInfo::exists(Folder() + "/kvr731.deb"));
}

TEST_F(Download, CancelMidWay)
{
    // 200000 bytes, of which the server sends only half until the connection is dropped.
    Server.Set("/k.zip", {200, QByteArray(200000, 'k'), false, true});
    auto worker = Start("/k.zip");
    bool done = false;
    worker->OnTerminate = [&] { done = true; };
    worker->start();
    // Half the body has arrived; the rest never comes until the user has cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Progress.empty() && Progress.back() >= 50; }, 120000));
    // Cancelling takes both steps: the flag for the worker, and CancelWebCheck to stop the waiting
    // transfer.
    worker->CancelDownload = true;
    worker->CancelWebCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    EXPECT_EQ(worker->Outcome, TDownloadOutcome::Cancelled);
    EXPECT_FALSE(worker->Success);
    EXPECT_TRUE(worker->InstallFile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Folder() + ".download"));
}

TEST_F(Download, CancelWhileUnpackingIsACancel)
{
    // KVR731_7ZA points at a slow extractor so that the cancel lands during unpacking;
    // WaitUnpacking waits for that stage.
    qputenv("KVR731_7ZA", SlowSevenZip().toUtf8());
    Server.Set("/k.zip", {200, "an archive"});
    auto worker = Start("/k.zip");
    bool done = false;
    worker->OnTerminate = [&] { done = true; };
    worker->start();
    ASSERT_TRUE(WaitUnpacking());
    worker->CancelDownload = true;
    worker->CancelWebCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    // Cancelling during extraction must report Cancelled, not ExtractFailed.
    EXPECT_EQ(worker->Outcome, TDownloadOutcome::Cancelled) << worker->ErrorText.toStdString();
    EXPECT_FALSE(worker->Success);
    EXPECT_TRUE(worker->InstallFile.isEmpty());
    // Neither the archive nor what 7za had unpacked of it stays.
    EXPECT_TRUE(QDir(Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// https is allowed in any letter case. Plain http is allowed only to a literal loopback address:
// any 127.x address or [::1]. Host names, including localhost, other private addresses, other
// schemes, a missing scheme and the empty string are refused. Refusal returns an empty string for
// allowed links and otherwise a message naming the link.
TEST(DownloadAddress, HttpsOrAnHttpLoopbackAddress)
{
    const struct {
        const char *link;
        bool allowed;
    } cases[] = {
        {"https://www.tolvex.com/files/k.zip", true},
        {"HTTPS://www.tolvex.com/files/k.zip", true},
        {"http://127.0.0.1:8080/k.zip", true},
        {"http://127.0.0.2/k.zip", true},
        {"http://[::1]:8080/k.zip", true},
        {"http://www.tolvex.com/files/k.zip", false},
        {"HTTP://www.tolvex.com/files/k.zip", false},
        {"http://localhost/k.zip", false},           // a name, which could lead anywhere
        {"http://127.0.0.1.example.com/k.zip", false},
        {"http://192.168.1.10/k.zip", false},
        {"ftp://127.0.0.1/k.zip", false},
        {"file:///tmp/k.zip", false},
        {"www.tolvex.com/files/k.zip", false},
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(DownloadAddress::Allowed(QUrl(QString::fromLatin1(c.link))), c.allowed);
        const QString refusal = DownloadAddress::Refusal(QString::fromLatin1(c.link));
        EXPECT_EQ(refusal, c.allowed ? QString()
                                     : QStringLiteral("Download refused: %1 is not an https address").arg(c.link));
    }
}

// A plain http address elsewhere is refused before any request, also where a loopback
// address redirects to it.
TEST_F(Download, PlainHttpIsRefusedBeforeAnyRequest)
{
    const QString far = QStringLiteral("http://updates.tolvex.example/k.zip");
    const QString refusal = QStringLiteral("Download refused: ") + far + QStringLiteral(" is not an https address");
    TWebThread direct(QUrl(far), TThreadCommand::tcDownload, 0, QString(), QStringLiteral("Tolvex_KVR731"), Settings());
    ASSERT_TRUE(Run(direct));
    EXPECT_FALSE(direct.Success);
    EXPECT_EQ(direct.Outcome, TDownloadOutcome::TransferFailed);
    EXPECT_EQ(direct.ErrorText, refusal);
    // LocalDataPath is still empty, so the refusal came before even the Updates folder was made.
    EXPECT_TRUE(QDir(LocalDataPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A loopback address that answers 302 to the far http address. The error names the far
    // address, and the only request the server saw was for /moved.zip.
    Server.Set("/moved.zip", {302, {}, false, false, far.toUtf8()});
    auto redirected = Start("/moved.zip");
    ASSERT_TRUE(Run(*redirected));
    EXPECT_FALSE(redirected->Success);
    EXPECT_EQ(redirected->Outcome, TDownloadOutcome::TransferFailed);
    EXPECT_EQ(redirected->ErrorText, refusal);
    EXPECT_EQ(Server.Requests, QList<QByteArray>{"/moved.zip"});
}

TEST_F(Download, MembersStayInTheDownloadFolder)
{
    // A zip whose member names climb out of the folder; 7za's "e" keeps only the names.
    const QString zip = Root.filePath("evil.zip");
    QProcess python;
    // Writes a zip with a member climbing three folders up, one with an absolute path and one
    // inside a subfolder. The test is skipped when python3 is missing or fails.
    python.start("python3", {"-c", "import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                    "z.writestr('../../../escaped.txt', 'x')\n"
                                    "z.writestr('/tmp/absolute-kvr731-test.txt', 'x')\n"
                                    "z.writestr('sub/kvr731.deb', 'deb')\n"
                                    "z.close()\n",
                             zip});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        GTEST_SKIP() << "python3 is needed to write such an archive";
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Server.Set("/evil.zip", {200, f.readAll()});
    // Removes any copy left by an earlier run, so the check at the end reflects this run only.
    QFile::remove("/tmp/absolute-kvr731-test.txt");
    auto worker = Start("/evil.zip");
    ASSERT_TRUE(Run(*worker));
    EXPECT_TRUE(worker->Success);
    // sub/kvr731.deb lands flat in the folder, without its sub folder.
    EXPECT_EQ(worker->InstallFile, Folder() + "/kvr731.deb");
    EXPECT_FALSE(QFileInfo::exists(LocalDataPath + "escaped.txt"));
    EXPECT_FALSE(QFileInfo::exists(Root.filePath("escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists(Root.filePath("data/escaped.txt")));
    EXPECT_FALSE(QFileInfo::exists("/tmp/absolute-kvr731-test.txt"));
}

} // namespace
