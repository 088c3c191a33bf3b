// Grabs the About box, the hints window, the start-up window and a message list with
// information and error lines into PNG files, to look at them as a user would.
// Usage: kvr731-ui-shots <output folder>
#include "dialogs/AboutDialogUnit.h"
#include "dialogs/HintTipsUnit.h"
#include "dialogs/StartupUnit.h"
#include "widgets/ToolTipManager.h"
#include "widgets/ToolTipWindow.h"
#include "widgets/TvxFont.h"
#include "widgets/TvxListBox.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Shows the widget, waits 150 ms so it is laid out and painted, then grabs it into a PNG. Returns
// whether the save succeeded.
bool Save(QWidget &w, const QDir &out, const QString &name)
{
    w.show();
    QTest::qWait(150);
    return w.grab().save(out.filePath(name));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/KVR731")));
    // The output folder comes from the first argument, decoded as local 8-bit text, or is the
    // current folder when no argument is given. A failure to create it is not checked here and
    // shows up as failed saves instead.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(out.path());
    // Collects every save result, so a single failed shot makes the program exit with 1.
    bool ok = true;

    TAboutDialog about;
    about.ShowVersion(QStringLiteral("1.0.0.1"));
    // The button starts hidden, so it is shown for the shot.
    about.UpdateButton()->setVisible(true);
    ok &= Save(about, out, QStringLiteral("about.png"));
    about.hide();

    THintTipsForm hints;
    // Tip 1 has a red first line and tip 3 has the default colour, so the two shots cover both
    // styles.
    hints.ShowHint(1);
    ok &= Save(hints, out, QStringLiteral("hints1.png"));
    hints.ShowHint(3);
    ok &= Save(hints, out, QStringLiteral("hints3.png"));
    hints.hide();

    TStartupForm startup;
    // The note starts hidden, so it is made visible for the shot.
    startup.NoteLabel()->setVisible(true);
    ok &= Save(startup, out, QStringLiteral("startup.png"));
    startup.hide();

    // The message list as the main window places it: 245 x 111 under "Messages".
    QGroupBox box(QStringLiteral("Messages"));
    // The width is 253, which is the list's 245 plus the left and right margins of 4 each.
    box.setFixedWidth(253);
    auto *layout = new QVBoxLayout(&box);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *list = new TTvxListBox(&box);
    list->setFixedSize(245, 111);
    list->setFont(TahomaPixelFont(11));
    list->SetRowHeight(13);
    list->SetSelectedColor(TvxColor(16772055));
    list->SetMouseOverColor(TvxColor(15329769));
    list->SetItemsPrefix(QStringLiteral(" "));
    list->SetAutoClear(20);
    layout->addWidget(list);
    // Information lines are mixed with two error lines, so both kinds of row appear in the shot.
    list->TvxAddItem(QStringLiteral("Tolvex KVR731 V1.0.0.1 started"), aInfo);
    list->TvxAddItem(QStringLiteral("LK410 connected (serial 00A1F3)"), aInfo);
    list->TvxAddItem(QStringLiteral("KVR731 found at I2C address 0x44"), aInfo);
    list->TvxAddItem(QStringLiteral("Streaming started"), aInfo);
    list->TvxAddItem(QStringLiteral("Device power is off!"), aError);
    list->TvxAddItem(QStringLiteral("Settings applied to the device"), aInfo);
    list->TvxAddItem(QStringLiteral("Streaming device disconnected!"), aError);
    list->TvxAddItem(QStringLiteral("LK410 connected (serial 00A1F3)"), aInfo);
    ok &= Save(box, out, QStringLiteral("messages.png"));
    box.hide();

    // A hover hint as the main window shows them: balloon, information icon.
    QWidget host;
    host.resize(200, 80);
    auto *start = new QPushButton(QStringLiteral("Start"), &host);
    start->setGeometry(20, 20, 90, 26);
    host.show();
    // Runs twice, once as a balloon and once as a rectangle. Each pass builds a new manager, so no
    // setting carries over from the first pass.
    for (bool balloon : {true, false}) {
        TToolTipManager tips;
        tips.SetBalloonTip(balloon);
        tips.SetCenterTip(true);
        // A short show pause lets the tip appear well within the 200 ms wait below.
        tips.SetShowPause(10);
        TToolTipItem *item = tips.ToolTips().Add();
        item->SetIconType(ttiInformation);
        item->SetTitle(QStringLiteral("Start Streaming (F1)"));
        item->SetDescription(QStringLiteral("Start streaming the connected KVR731"));
        item->SetControl(start);
        // Called once the item is filled in and before the hover begins.
        tips.Loaded();
        // Imitates the mouse entering the button at its local point (5, 5), with the global
        // position mapped from that point.
        QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), start->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(start, &enter);
        QTest::qWait(200);
        // If the tip window is not visible, the grab is skipped and the shot counts as failed.
        ok &= tips.ToolTipWindow()->isVisible()
              && tips.ToolTipWindow()->grab().save(out.filePath(balloon ? QStringLiteral("tip-balloon.png")
                                                                        : QStringLiteral("tip-rect.png")));
    }
    return ok ? 0 : 1;
}
