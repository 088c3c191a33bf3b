// The files the program writes against what a user's machine does to them: the program
// killed at any moment while it writes, a full disk, a folder that cannot be there. Each
// file is always either the old or the new one, never empty or cut, and a failure is
// reported. The same cases run on the app-state file, a settings file, the calibration
// file WheelCal.ini and the files the program exports.

#include "app/AppState.h"
#include "calibration/CalibrationStorage.h"
#include "core/DecimalSeparator.h"
#include "core/IniFile.h"
#include "core/WholeFile.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QRect Place(100, 50, 1266, 715);

// One file the program saves. Every save writes a generation number into every value, so
// a file that is cut or mixed from two saves shows.
struct TSavedFile {
    const char *Name;
    // The file's path when the program's data (or the user's chosen) folder is `folder`.
    std::function<QString(const QString &folder)> Path;
    // Saves generation n the way the program does; false when the save failed.
    std::function<bool(const QString &folder, int n)> Save;
    // The generation the file at path holds, or -1 when it is missing, cut or mixed.
    std::function<int(const QString &path)> Generation;
    // The program makes the folder again when it is gone (its own data folder); a folder
    // the user chose is not made again, the save fails instead.
    bool MakesTheFolder;
};

// Names the case in test lists instead of dumping its bytes.
void PrintTo(const TSavedFile &file, std::ostream *out)
{
    *out << file.Name;
}

// ---- The app-state file ----

TAppStateValues AppStateGeneration(int n)
{
    TAppStateValues v;
    for (QString &adr : v.Adr)
        adr = QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0'));
    v.Bar1 = n & 1;
    v.Bar2 = n & 1;
    return v;
}

int AppStateFileGeneration(const QString &path)
{
    if (!QFile::exists(path))
        return -1;
    const IniFile ini(path);
    const QString first = ini.ReadString(QStringLiteral("Debug"), QStringLiteral("Adr0"), QString());
    bool ok = false;
    const int n = first.toInt(&ok, 16);
    if (!ok)
        return -1;
    const QStringList keys = ini.ReadSection(QStringLiteral("Debug"));
    if (keys.size() != TAppStateValues::AddressCount + 2 || ini.ReadSection(QStringLiteral("MainForm")).isEmpty())
        return -1;
    for (const QString &key : keys)
        if (key.startsWith(QLatin1String("Adr")) && ini.ReadString(QStringLiteral("Debug"), key, QString()) != first)
            return -1;
    return n;
}

// ---- A settings file ----

TSettingsFileData SettingsGeneration(int n)
{
    TSettingsFileData d;
    d.DevSetup.fill(n);
    d.ActiveIR.fill(n);
    d.PXSUi.fill(n);
    d.SARUi.fill(n);
    d.MetalUI.fill(n);
    d.Hall.fill(n);
    d.PXSSetup.fill(n);
    d.RRT.fill(n);
    d.Comms = n % 3;
    d.DeltaOnly = n & 1;
    d.Channels.fill(n & 1);
    d.CS = d.LT = d.PT = n & 1;
    return d;
}

int SettingsFileGeneration(const QString &path)
{
    if (!QFile::exists(path))
        return -1;
    TSettingsFileData d;
    if (SettingsFile::Load(path, d) != TSettingsFileResult::sfOk)
        return -1;
    // A file cut short loads its missing keys as defaults (0, ticked): they differ.
    return d == SettingsGeneration(d.DevSetup[0]) ? d.DevSetup[0] : -1;
}

// ---- The calibration file ----

// Points the program's data folder somewhere else while it lives.
class DataHome {
public:
    explicit DataHome(const QString &folder) : FSaved(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", folder.toUtf8());
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", FSaved); }

private:
    QByteArray FSaved;
};

const QString CalSection = QString::fromLatin1(CalibrationStorage::Section);

TWheelCalibration CalibrationGeneration(int n)
{
    TWheelCalibration cal;
    const float v = float(n) + 0.5f;
    cal.PhaDelFinal = cal.PhaDelFinalSin = cal.PhaDelFinalCos = v;
    cal.FChCalMax.fill(v);
    cal.FChCalMin.fill(v);
    cal.ChCalInvMax.fill(v);
    cal.ChCalInvMin.fill(v);
    return cal;
}

int CalibrationFileGeneration(const QString &path)
{
    if (!QFile::exists(path))
        return -1;
    const IniFile ini(path);
    TWheelCalibration cal;
    const bool loaded = CalibrationStorage::LoadCal(cal, ini, CalSection);
    Tolvex::ResetDecimalSeparator();
    if (!loaded)
        return -1;
    const TWheelCalibration expected = CalibrationGeneration(int(cal.PhaDelFinal));
    if (ini.ReadSection(CalSection).size() != 19 || cal.PhaDelFinalCos != expected.PhaDelFinalCos
        || cal.FChCalMax != expected.FChCalMax || cal.FChCalMin != expected.FChCalMin
        || cal.ChCalInvMax != expected.ChCalInvMax || cal.ChCalInvMin != expected.ChCalInvMin)
        return -1;
    return int(cal.PhaDelFinal);
}

QByteArray Contents(const QString &path);

// ---- An exported file ----
// The C header, the scope's CSV and picture, the command log and the calibration image all
// go through the same whole-file write.

QByteArray ExportGeneration(int n)
{
    QByteArray text;
    for (int line = 0; line < 200; ++line)
        text += "generation " + QByteArray::number(n) + "\n";
    return text;
}

int ExportedFileGeneration(const QString &path)
{
    if (!QFile::exists(path))
        return -1;
    const QByteArray text = Contents(path);
    const QList<QByteArray> first = text.left(text.indexOf('\n')).split(' ');
    bool ok = false;
    const int n = first.size() == 2 ? first[1].toInt(&ok) : -1;
    return ok && text == ExportGeneration(n) ? n : -1;
}

const TSavedFile Files[] = {
    {"AppState", [](const QString &folder) { return AppState(folder).IniFilePath(); },
     [](const QString &folder, int n) { return AppState(folder).Save(Place, false, AppStateGeneration(n)); },
     AppStateFileGeneration, true},
    {"SettingsFile", [](const QString &folder) { return folder + QStringLiteral("/KVR731.ini"); },
     [](const QString &folder, int n) {
         return SettingsFile::Save(folder + QStringLiteral("/KVR731.ini"), SettingsGeneration(n));
     },
     SettingsFileGeneration, false},
    // Through the program's own path: the data folder comes from XDG_DATA_HOME.
    {"CalibrationFile", [](const QString &folder) { return folder + QStringLiteral("/Tolvex/KVR731/WheelCal.ini"); },
     [](const QString &folder, int n) {
         const DataHome home(folder);
         return CalibrationStorage::SaveCal(CalibrationGeneration(n), CalSection);
     },
     CalibrationFileGeneration, true},
    {"ExportedFile", [](const QString &folder) { return folder + QStringLiteral("/KVR731_Init.h"); },
     [](const QString &folder, int n) {
         return WholeFile::Save(folder + QStringLiteral("/KVR731_Init.h"), ExportGeneration(n));
     },
     ExportedFileGeneration, false},
};

// Runs body in a child process; its exit code, or -1 when it did not exit normally.
template <typename Body>
int InChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SavingFaults : public ::testing::TestWithParam<TSavedFile> {};

TEST_P(SavingFaults, KilledWhileSavingLeavesTheOldOrTheNewFile)
{
    const TSavedFile &file = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString path = file.Path(folder);
    ASSERT_TRUE(file.Save(folder, 1));
    ASSERT_EQ(file.Generation(path), 1);
    int generation = 1;
    for (int kill = 0; kill < 200; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Saves the next generations for ever; says when it begins.
            ::close(pipeFds[0]);
            const char go = 1;
            if (::write(pipeFds[1], &go, 1) != 1)
                ::_exit(2);
            for (int n = generation + 1;; ++n)
                file.Save(folder, n);
        }
        ::close(pipeFds[1]);
        char go = 0;
        ASSERT_EQ(::read(pipeFds[0], &go, 1), 1);
        ::close(pipeFds[0]);
        ::usleep(QRandomGenerator::global()->bounded(20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        const int now = file.Generation(path);
        ASSERT_GE(now, generation) << "after kill " << kill << ": the file is cut, mixed or older";
        generation = now;
    }
    // What the killed writers left behind never stands in the program's way.
    EXPECT_TRUE(file.Save(folder, generation + 1));
    EXPECT_EQ(file.Generation(path), generation + 1);
}

TEST_P(SavingFaults, AFullDiskKeepsTheOldFileAndReportsTheFailure)
{
    const TSavedFile &file = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString path = file.Path(folder);
    ASSERT_TRUE(file.Save(folder, 7));
    const QByteArray before = Contents(path);

    // A child whose files may not grow past 64 bytes sees the disk full.
    const int saved = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return file.Save(folder, 8) ? 1 : 0;
    });
    EXPECT_EQ(saved, 0) << "the save reported success";
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(file.Generation(path), 7);
}

TEST_P(SavingFaults, AFolderThatCannotBeThereIsReported)
{
    const TSavedFile &file = GetParam();
    QTemporaryDir dir;
    // The folder's place is taken by a file.
    const QString blocked = dir.filePath(QStringLiteral("data"));
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(file.Save(blocked, 1));
    EXPECT_EQ(Contents(blocked), QByteArray()) << "the file in the way was written";

    // A folder removed while the program runs.
    const QString gone = dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(file.Save(gone, 2));
    ASSERT_TRUE(QDir(gone).removeRecursively());
    if (file.MakesTheFolder) {
        EXPECT_TRUE(file.Save(gone, 3));
        EXPECT_EQ(file.Generation(file.Path(gone)), 3);
    } else {
        EXPECT_FALSE(file.Save(gone, 3));
        EXPECT_FALSE(QFileInfo::exists(gone)) << "a folder the user did not make appeared";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SavingFaults, ::testing::ValuesIn(Files),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
