// Grabs the update dialog with three rows in different states (downloading, downloaded
// and ready to install, refused for its plain http link) as a PNG, to look at it as a user
// would. Everything runs against a loopback server of its own. Usage: kvr731-update-shots <output folder>

#include "TestHttpServer.h"
#include "core/IniFile.h"
#include "update/UpdateItem.h"
#include "update/WebUpdaterUnit.h"
#include "update/WebUpdates.h"
#include "widgets/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Builds a throwaway install in a temporary folder: an INI file named through KVR731_SOFTWARE_INI
// with three installed versions, an updates.ini holding an earlier DfuWriter download, and a
// loopback server with a three-record version list. TWebUpdates then runs its check against the
// dialog. Once the check thread has finished, the first and third rows are clicked, and the
// program waits for half progress on the first row and for the third row's worker to end before
// grabbing the dialog. Exit code 1 means the check timed out, 2 means the rows were not three, 3
// means the PNG could not be saved.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument the picture goes to the current folder; mkpath makes the folder if it is
    // missing.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(out.path());
    QTemporaryDir root;
    // The trailing slash matters because "Updates" is appended directly to this path and the same
    // path is handed to Start.
    const QString data = root.filePath(QStringLiteral("Tolvex/"));
    QDir().mkpath(data + QStringLiteral("Updates"));
    const QString registry = root.filePath(QStringLiteral("software.ini"));
    // Set before the dialog and the updater exist. The file holds one section per product with its
    // installed Version.
    qputenv("KVR731_SOFTWARE_INI", registry.toUtf8());
    IniFile reg(registry);
    reg.WriteString(QStringLiteral("Tolvex_KVR731"), QStringLiteral("Version"), QStringLiteral("V1.0.2.18"));
    reg.WriteString(QStringLiteral("Tolvex_DfuWriter"), QStringLiteral("Version"), QStringLiteral("V1.4.0.0"));
    reg.WriteString(QStringLiteral("Tolvex_Scope"), QStringLiteral("Version"), QStringLiteral("V2.0.0.0"));
    IniFile downloads(data + QStringLiteral("Updates/updates.ini"));
    downloads.WriteString(QStringLiteral("Version"), QStringLiteral("Tolvex_DfuWriter"), QStringLiteral("V1.5.0.2"));
    downloads.WriteString(QStringLiteral("Path"), QStringLiteral("Tolvex_DfuWriter"), root.filePath(QStringLiteral("dfuwriter.run")));

    TestHttpServer server;
    qputenv("KVR731_UPDATE_URL", server.Base().toString().toUtf8());
    const QByteArray base = server.Base().toString().toUtf8();
    server.Set("/images/stories/software/web_version_check_v3.txt",
               {200, "VSTART3~7~Tolvex_KVR731~Tolvex KVR731~V1.0.3.0~" + base
                         + "/kvr731.zip~Faster live view~~x~Tolvex_DfuWriter~Tolvex DfuWriter~V1.5.0.2~" + base
                         + "/dfu.zip~~~x~Tolvex_Scope~Tolvex Scope Viewer~V2.1.0.0~"
                         + "http://updates.tolvex.example/scope.zip~~~xVEND"});
    // The trailing true makes the server send only half of the 400000 bytes, so the first row
    // holds a steady progress for the picture.
    server.Set("/kvr731.zip", {200, QByteArray(400000, 'k'), false, true});

    ScriptedPrompts prompts;
    // Prompts go to the scripted object while the dialog runs and are reset to nullptr before the
    // normal return.
    SetPrompts(&prompts);
    TWebUpdaterDialog dialog;
    // Unticked so rows for the other products are listed too; the size check below expects all
    // three.
    dialog.OnlyMainCheck->setChecked(false);
    TWebUpdates updates(dialog);
    updates.Start(QStringLiteral("V1.0.2.18"), data);
    // A ThreadID of zero marks the list check as done; the limit is 60 s.
    if (!QTest::qWaitFor([&] { return updates.WebUpdater->ThreadID == 0; }, 60000))
        return 1;
    const auto rows = updates.WebUpdater->Items();
    if (rows.size() != 3)
        return 2;
    rows[0]->ItemButton->click(); // stalls half-way
    rows[2]->ItemButton->click(); // plain http to another host: refused
    // The result is not checked, so the picture is taken even if the wait runs out.
    QTest::qWaitFor([&] { return rows[0]->ItemProgress >= 50 && !rows[2]->WebThread; }, 60000);
    // Lets the dialog process pending events, such as the last progress and state changes, before
    // it is grabbed.
    QTest::qWait(200);
    const bool ok = dialog.grab().save(out.filePath(QStringLiteral("updates.png")));
    rows[0]->ItemButton->click(); // cancel before leaving
    // Waiting until the row's WebThread is cleared means no download worker is still running when
    // the dialog and updater go out of scope.
    QTest::qWaitFor([&] { return !rows[0]->WebThread; }, 60000);
    SetPrompts(nullptr);
    return ok ? 0 : 3;
}
