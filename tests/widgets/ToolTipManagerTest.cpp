/*
 * Tests TToolTipManager, which keeps a list of TToolTipItem entries tied to controls. It shows one
 * TToolTipWindow for the item under the mouse after a show pause and hides it after a hide pause.
 * The fixture builds a window with a panel holding a button, a label and a spin box, sets short
 * pauses, and logs OnShow and OnHide calls by item title. Tests add items and call Loaded() before
 * sending synthetic enter and leave events, then poll with WaitFor because showing and hiding run
 * on timers.
 */
#include "widgets/ToolTipManager.h"
#include "widgets/ToolTipWindow.h"

#include "WaitFor.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Sends a synthetic enter event at (2,2) instead of moving the real cursor, so the tests do not
// depend on where the pointer is.
void Enter(QWidget *w)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(w, &enter);
}

void Leave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
}

// A window with a panel holding a button, a label and a spin box; short delays.
class ToolTipFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window.resize(300, 200);
        Panel = new QFrame(&Window);
        Panel->setGeometry(0, 0, 300, 200);
        Button = new QPushButton(QStringLiteral("Start"), Panel);
        Button->setGeometry(10, 10, 80, 24);
        Label = new QLabel(QStringLiteral("text"), Panel);
        Label->setGeometry(10, 50, 80, 24);
        Spin = new QSpinBox(Panel);
        Spin->setGeometry(10, 90, 80, 24);
        Window.show();
        // Short show and reshow pauses keep the tests fast; the long hide pause keeps a tip up
        // until a test shortens it.
        Manager.SetShowPause(20);
        Manager.SetReshowPause(10);
        Manager.SetHidePause(5000);
        Manager.OnShow = [this](QObject *, TToolTipItem *item) { Log << QStringLiteral("show ") + item->Title(); };
        Manager.OnHide = [this](QObject *, TToolTipItem *item) { Log << QStringLiteral("hide ") + item->Title(); };
    }

    // Returns the new item so a test can adjust it further; the manager keeps it in its list.
    TToolTipItem *AddItem(QWidget *control, const QString &title, const QString &description = QStringLiteral("text"))
    {
        TToolTipItem *item = Manager.ToolTips().Add();
        item->SetTitle(title);
        item->SetDescription(description);
        item->SetControl(control);
        return item;
    }

    // The window can be null, as after SetEnabled(false), so it is checked before asking whether
    // it is visible.
    bool TipShowing() const { return Manager.ToolTipWindow() && Manager.ToolTipWindow()->isVisible(); }

    QWidget Window;
    QFrame *Panel = nullptr;
    QPushButton *Button = nullptr;
    QLabel *Label = nullptr;
    QSpinBox *Spin = nullptr;
    TToolTipManager Manager;
    QStringList Log;
};

TEST_F(ToolTipFixture, LookupPrefersTheControlItselfThenTheNearestContainer)
{
    // Either order of the panel and button items: the button's own item wins.
    for (bool panelFirst : {true, false}) {
        Manager.ToolTips().Clear();
        TToolTipItem *panel = nullptr, *button = nullptr;
        if (panelFirst) {
            panel = AddItem(Panel, QStringLiteral("panel"));
            button = AddItem(Button, QStringLiteral("button"));
        } else {
            button = AddItem(Button, QStringLiteral("button"));
            panel = AddItem(Panel, QStringLiteral("panel"));
        }
        EXPECT_EQ(Manager.ToolTips().ByHandle(Button), button);
        EXPECT_EQ(Manager.ToolTips().ByHandle(Panel), panel);
        EXPECT_EQ(Manager.ToolTips().ByHandle(Label), panel); // no item of its own
        // The window holds the panel but is not inside it and has no item, so the lookup finds
        // nothing.
        EXPECT_EQ(Manager.ToolTips().ByHandle(&Window), nullptr);
    }
}

TEST_F(ToolTipFixture, ShowsAfterShowPauseAndHidesAfterHidePause)
{
    TToolTipItem *item = AddItem(Button, QStringLiteral("Start Streaming (F1)"), QStringLiteral("Start streaming"));
    item->SetIconType(ttiInformation);
    Manager.SetHidePause(150);
    Manager.Loaded();

    Enter(Button);
    EXPECT_FALSE(TipShowing()); // not before the show pause
    ASSERT_TRUE(WaitFor([&] { return TipShowing(); }));
    EXPECT_EQ(Manager.VisibleToolTip(), item);
    EXPECT_EQ(Manager.ToolTipWindow()->Title(), QStringLiteral("Start Streaming (F1)"));
    EXPECT_EQ(Manager.ToolTipWindow()->Text(), QStringLiteral("Start streaming"));
    // The information icon is 16 pixels; the large error icon in the colour test is 32.
    EXPECT_EQ(Manager.ToolTipWindow()->IconSize(), 16);
    EXPECT_FALSE(Manager.ToolTipWindow()->Icon().isNull());

    ASSERT_TRUE(WaitFor([&] { return !TipShowing(); }));
    EXPECT_EQ(Manager.VisibleToolTip(), nullptr);
    // Exactly one show and one hide, in that order.
    EXPECT_EQ(Log, (QStringList{QStringLiteral("show Start Streaming (F1)"), QStringLiteral("hide Start Streaming (F1)")}));
}

TEST_F(ToolTipFixture, LeavingBeforeTheShowPauseShowsNothing)
{
    AddItem(Button, QStringLiteral("b"));
    Manager.SetShowPause(60);
    Manager.Loaded();
    Enter(Button);
    // Leaving within the 60 ms pause must cancel the pending show; waiting 120 ms, twice the
    // pause, shows no tip appears later.
    Leave(Button);
    QTest::qWait(120);
    EXPECT_FALSE(TipShowing());
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(ToolTipFixture, OnBeforeShowSuppliesTheText)
{
    TToolTipItem *item = AddItem(Button, QString(), QString());
    bool hintsOn = true;
    // OnBeforeShow runs before the tip is shown and can fill an item whose texts are empty; the
    // manager itself is the sender.
    Manager.OnBeforeShow = [&](QObject *sender, TToolTipItem *tip) {
        EXPECT_EQ(sender, &Manager);
        tip->SetTitle(hintsOn ? QStringLiteral("Open Scope (F3)") : QString());
        tip->SetDescription(hintsOn ? QStringLiteral("Open the scope window") : QString());
    };
    Manager.Loaded();

    Enter(Button);
    ASSERT_TRUE(WaitFor([&] { return TipShowing(); }));
    EXPECT_EQ(Manager.ToolTipWindow()->Title(), QStringLiteral("Open Scope (F3)"));
    EXPECT_EQ(Manager.ToolTipWindow()->Text(), QStringLiteral("Open the scope window"));
    Leave(Button);
    // Leaving hides a shown tip at once, without waiting for the hide pause.
    EXPECT_EQ(Manager.VisibleToolTip(), nullptr);

    // Still empty after the event: no tip at all.
    hintsOn = false;
    Log.clear();
    Enter(Button);
    QTest::qWait(80);
    EXPECT_FALSE(TipShowing());
    EXPECT_TRUE(Log.isEmpty());
    // The item keeps the empty texts the handler gave it.
    EXPECT_TRUE(item->Description().isEmpty());
}

TEST_F(ToolTipFixture, NewHidePauseTakesEffectOnALiveTip)
{
    AddItem(Button, QStringLiteral("b"));
    Manager.Loaded();
    Enter(Button);
    ASSERT_TRUE(WaitFor([&] { return TipShowing(); }));
    TToolTipWindow *window = Manager.ToolTipWindow();
    // Lowering the hide pause while the tip is up must take effect on the same window: it hides
    // well within a second, not after 5000 ms.
    Manager.SetHidePause(30);
    EXPECT_TRUE(WaitFor([&] { return !TipShowing(); }, 1000));
    EXPECT_EQ(Manager.ToolTipWindow(), window); // no rebuild happened
}

TEST_F(ToolTipFixture, DisablingRemovesTipsAndEnablingRebuildsThem)
{
    AddItem(Button, QStringLiteral("b"));
    AddItem(Label, QStringLiteral("l"));
    Manager.Loaded();
    // Disabling drops the tip window, and entering a control then calls no handler.
    Manager.SetEnabled(false);
    EXPECT_EQ(Manager.ToolTipWindow(), nullptr);
    Enter(Button);
    QTest::qWait(60);
    EXPECT_TRUE(Log.isEmpty());

    Manager.SetEnabled(true);
    ASSERT_NE(Manager.ToolTipWindow(), nullptr);
    // Re-enabling builds a new window and keeps both items.
    EXPECT_EQ(Manager.ToolTips().Count(), 2);
    Enter(Label);
    ASSERT_TRUE(WaitFor([&] { return TipShowing(); }));
    EXPECT_EQ(Manager.VisibleToolTip()->Title(), QStringLiteral("l"));
}

TEST_F(ToolTipFixture, BalloonAndCenterChangesRebuild)
{
    AddItem(Button, QStringLiteral("b"));
    Manager.Loaded();
    EXPECT_TRUE(Manager.ToolTipWindow()->Balloon());
    // Each setter shows on the window at once, with no Loaded call in between.
    Manager.SetBalloonTip(false);
    EXPECT_FALSE(Manager.ToolTipWindow()->Balloon());
    Manager.SetCenterTip(true);
    Enter(Button);
    ASSERT_TRUE(WaitFor([&] { return TipShowing(); }));
    const QRect tip = Manager.ToolTipWindow()->geometry();
    // The centred tip sits below the button's bottom middle, within two pixels horizontally.
    const QPoint under = Button->mapToGlobal(QPoint(Button->width() / 2, Button->height()));
    EXPECT_NEAR(tip.center().x(), under.x(), 2);
    EXPECT_GE(tip.top(), under.y());
    // One third of the screen at most.
    EXPECT_EQ(Manager.ToolTipWindow()->MaxWidth(), QGuiApplication::primaryScreen()->geometry().width() / 3);
}

TEST_F(ToolTipFixture, CompositeControlsShowTheirTipOverInnerParts)
{
    AddItem(Spin, QStringLiteral("spin"));
    Manager.Loaded();
    // The enter event goes to a child inside the spin box, and the lookup walks up to the spin
    // box's item.
    QWidget *inner = Spin->findChild<QWidget *>();
    ASSERT_NE(inner, nullptr);
    Enter(inner);
    ASSERT_TRUE(WaitFor([&] { return TipShowing(); }));
    EXPECT_EQ(Manager.VisibleToolTip()->Title(), QStringLiteral("spin"));
}

TEST_F(ToolTipFixture, ControlHintFillsEmptyTitleAndDescription)
{
    struct Case {
        QString Hint, Title, Description;
    };
    const Case cases[] = {
        {QStringLiteral("Short|Long text"), QStringLiteral("Short"), QStringLiteral("Long text")},
        {QStringLiteral("Only"), QStringLiteral("Only"), QStringLiteral("Only")},
    };
    for (const Case &c : cases) {
        // The control's tooltip splits at '|' into title and description; with no '|', both take
        // the whole text. SetControl fills them because the item's texts are still empty.
        Button->setToolTip(c.Hint);
        TToolTipItem *item = Manager.ToolTips().Add();
        item->SetControl(Button);
        EXPECT_EQ(item->Title(), c.Title);
        EXPECT_EQ(item->Description(), c.Description);
        // DisplayName is '<title> description', e.g. '<Short> Long text'.
        EXPECT_EQ(item->DisplayName(), QStringLiteral("<") + c.Title + QStringLiteral("> ") + c.Description);
    }
}

TEST_F(ToolTipFixture, FreedControlIsForgotten)
{
    TToolTipItem *item = AddItem(Button, QStringLiteral("b"));
    Manager.Loaded();
    Enter(Button);
    ASSERT_TRUE(WaitFor([&] { return TipShowing(); }));
    // Deleting the control while its tip shows must clear the item's control and hide the tip.
    delete Button;
    Button = nullptr;
    EXPECT_EQ(item->Control(), nullptr);
    EXPECT_EQ(Manager.VisibleToolTip(), nullptr);
    EXPECT_FALSE(TipShowing());
}

TEST_F(ToolTipFixture, ColoursAndCustomIconFallBackToTheDefaults)
{
    Manager.SetDefaultColor(QColor(1, 2, 3));
    Manager.SetDefaultTextColor(QColor(4, 5, 6));
    TToolTipItem *plain = AddItem(Button, QStringLiteral("plain"));
    plain->SetIconType(ttiCustom);
    TToolTipItem *coloured = AddItem(Label, QStringLiteral("coloured"));
    coloured->SetColor(QColor(200, 0, 0));
    coloured->SetTextColor(QColor(0, 0, 200));
    coloured->SetIconType(ttiErrorLarge);
    Manager.Loaded();
    QPixmap appPixmap(16, 16);
    appPixmap.fill(Qt::green);
    // The application icon is set after Loaded, so the fallback icon is looked up when a tip is
    // prepared.
    QApplication::setWindowIcon(QIcon(appPixmap));

    TToolTipWindow *window = Manager.ToolTipWindow();
    // PrepareTip fills the window for an item without showing it. An item with no colours takes
    // the manager defaults, and a custom icon type with no icon of its own falls back to the
    // application icon.
    Manager.PrepareTip(plain);
    EXPECT_EQ(window->BackgroundColor(), QColor(1, 2, 3));
    EXPECT_EQ(window->TextColor(), QColor(4, 5, 6));
    EXPECT_EQ(window->Icon().cacheKey(), QApplication::windowIcon().cacheKey());

    QPixmap defaultPixmap(16, 16);
    defaultPixmap.fill(Qt::blue);
    // A default custom icon comes before the application icon, and the item's own icon comes
    // before both.
    Manager.SetDefaultCustomIcon(QIcon(defaultPixmap));
    Manager.PrepareTip(plain);
    EXPECT_EQ(window->Icon().cacheKey(), Manager.DefaultCustomIcon().cacheKey());
    plain->SetCustomIcon(QIcon(appPixmap));
    Manager.PrepareTip(plain);
    EXPECT_EQ(window->Icon().cacheKey(), plain->CustomIcon().cacheKey());

    Manager.PrepareTip(coloured);
    EXPECT_EQ(window->BackgroundColor(), QColor(200, 0, 0));
    EXPECT_EQ(window->TextColor(), QColor(0, 0, 200));
    EXPECT_EQ(window->IconSize(), 32);
    // Clears the application icon so later tests do not see it.
    QApplication::setWindowIcon(QIcon());
}

} // namespace
