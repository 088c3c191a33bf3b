/*
 * Drives the real TCtSetupForm widgets over a CtSetupRig holding two fake tools. It finds child
 * widgets by object name and checks that what they show and do matches the TCtSetupLogic behind
 * them. The form is built after Rig.Start. The rig's recorders and the updater are then bound to
 * the form's own logic, so its prompts, messages and processes land in the rig.
 */
#include "link/ui/CtSetupRig.h"
#include "link/ui/CtSetupUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The window over two tools; the rig records what its logic raises.
class CtSetupFormTest : public ::testing::Test {
protected:
    // The first tool keeps the FakeToolDesc defaults (LK410, serial S1, version 01.06 build 20).
    // The second has pid 0x0110, which the logic judges unsupported.
    void SetUp() override
    {
        First = Rig.Add(FakeToolDesc{});
        FakeToolDesc second;
        second.Pid = 0x0110;
        second.Name = QStringLiteral("Tolvex Tool X");
        second.Serial = QStringLiteral("X-0042");
        second.Version = 0x0200;
        Rig.Add(second);
        Rig.Start();
        Form = std::make_unique<TCtSetupForm>(*Rig.Tool, Rig.Serials);
        Rig.Bind(Form->Logic());
        Form->Logic().SetUpdater(Rig.UpdaterPath(), true, ShippedMinVer());
        Form->UpdateList();
        // Clears the version and LED traffic from building the list, so Rig.Sent counts only what
        // a test causes.
        Rig.Commands.clear();
    }
    template <typename T>
    T *Find(const char *name) const
    {
        // Looks the widget up by objectName. EXPECT_NE rather than ASSERT reports the missing name
        // and lets the test go on, with null returned.
        T *w = Form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    CtSetupRig Rig;
    FakeHid::FakeDevice *First = nullptr;
    std::unique_ptr<TCtSetupForm> Form;
};

// Default tool values pass through unchanged. Version 0x0106 shows as 01.06, and release 0x0B
// shows as Beta in ReleaseEdit but as 0B in PrefLabel. The green colours come from the up-to-date
// judgement.
TEST_F(CtSetupFormTest, ShowsTheChosenTool)
{
    EXPECT_EQ(Form->windowTitle(), "Configuration Tool Setup");
    auto *list = Find<QListWidget>("DevList");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Find<QLabel>("NameLabel")->text(), "LK410");
    EXPECT_EQ(Find<QLineEdit>("VersionEdit")->text(), "01.06");
    EXPECT_EQ(Find<QLineEdit>("BuildEdit")->text(), "20");
    EXPECT_EQ(Find<QLineEdit>("ReleaseEdit")->text(), "Beta");
    EXPECT_EQ(Find<QLineEdit>("SerialEdit")->text(), "S1");
    EXPECT_EQ(Find<QLabel>("StatusLabel")->text(), TCtSetupLogic::UpToDateText);
    EXPECT_TRUE(Find<QLabel>("StatusLabel")->styleSheet().contains(QStringLiteral("#008000")));
    EXPECT_TRUE(Find<QWidget>("StatusPanel")->styleSheet().contains(QStringLiteral("#f0fff0")));
    EXPECT_EQ(Find<QLabel>("PrefLabel")->text(), "V01.06 Build 20 Release 0B");
    EXPECT_TRUE(Find<QPushButton>("UpdateButton")->isEnabled());
    // isVisibleTo is used because the form is never shown here. The stable controls and the
    // custom-load button stay hidden until asked for.
    EXPECT_FALSE(Find<QPushButton>("UpdateStableButton")->isVisibleTo(Form.get()));
    EXPECT_FALSE(Find<QLabel>("StableLabel")->isVisibleTo(Form.get()));
    EXPECT_FALSE(Form->LoadCustomButton()->isVisibleTo(Form.get()));
    EXPECT_TRUE(Find<QWidget>("UpdatePanel")->isVisibleTo(Form.get()));
    EXPECT_EQ(Find<QSpinBox>("IDSpin")->maximum(), 15);

    // Clearing resets the name to N/A and hides the update panel along with the list.
    Form->ClearList();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(Find<QLabel>("NameLabel")->text(), "N/A");
    EXPECT_FALSE(Find<QWidget>("UpdatePanel")->isVisibleTo(Form.get()));
}

TEST_F(CtSetupFormTest, ControlsForwardToTheLogic)
{
    auto *list = Find<QListWidget>("DevList");
    // Selecting row 1 only shows that tool. Its pid makes it unsupported, so Update is disabled.
    list->setCurrentRow(1);
    EXPECT_EQ(Find<QLabel>("NameLabel")->text(), "Tolvex Tool X");
    EXPECT_EQ(Find<QLabel>("StatusLabel")->text(), TCtSetupLogic::UnsupportedText);
    EXPECT_FALSE(Find<QPushButton>("UpdateButton")->isEnabled());
    EXPECT_TRUE(Find<QLabel>("PrefLabel")->text().isEmpty()); // not the first tool's firmware

    // The spin box change becomes one 0x08 command carrying the new ID. It goes to the shown tool
    // X-0042, not the checked one.
    Find<QSpinBox>("IDSpin")->setValue(6);
    ASSERT_EQ(Rig.Sent(0x08).size(), 1u);
    EXPECT_EQ(Rig.Sent(0x08)[0].FirstParam, 6);
    EXPECT_EQ(Rig.Sent(0x08)[0].Device->Serial, "X-0042");

    // Only one tool stays checked. The component's current device follows, and the serial moves to
    // the front of the remembered serials.
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Form->Logic().FCheckedItem, 1);
    EXPECT_EQ(Rig.Tool->CurrentDeviceIndex(), 1);
    EXPECT_EQ(Rig.Serials.Serials().value(0), "X-0042");
}

TEST_F(CtSetupFormTest, WithoutAnUpdaterTheStatusPanelShowsError)
{
    // An empty, not-installed updater followed by a list rebuild turns the status to the red error
    // look.
    Form->Logic().SetUpdater(QString(), false, TMinVer{});
    Form->UpdateList();
    EXPECT_EQ(Find<QLabel>("StatusLabel")->text(), TCtSetupLogic::ErrorText);
    EXPECT_TRUE(Find<QWidget>("StatusPanel")->isVisibleTo(Form.get()));
    EXPECT_TRUE(Find<QWidget>("StatusPanel")->styleSheet().contains(QStringLiteral("#fff0f0")));
    EXPECT_TRUE(Find<QLabel>("StatusLabel")->styleSheet().contains(QStringLiteral("#ff0000")));
    EXPECT_FALSE(Find<QPushButton>("UpdateButton")->isEnabled());

    Form->ClearList(); // no tool, no status
    EXPECT_FALSE(Find<QWidget>("StatusPanel")->isVisibleTo(Form.get()));
}

// FailWrite is set only after 4 was accepted. The refused 9 sends the spin back to 4, leaves the
// view at 4 and raises one message flagged as an error.
TEST_F(CtSetupFormTest, RefusedIdGoesBackToTheIdInForce)
{
    auto *spin = Find<QSpinBox>("IDSpin");
    spin->setValue(4);
    ASSERT_EQ(spin->value(), 4);
    First->FailWrite = true;
    spin->setValue(9);
    EXPECT_EQ(spin->value(), 4);
    EXPECT_EQ(Form->Logic().View().ID, 4);
    ASSERT_EQ(Rig.Messages.size(), 1u);
    EXPECT_TRUE(Rig.Messages[0].second);
}

TEST_F(CtSetupFormTest, CloseWaitsOnABusyUpdateUnlessCancelled)
{
    Form->show();
    Rig.ChosenFile = QStringLiteral("/tmp/LK410.dfu");
    Rig.Answers = {true};
    // The custom button appears only after ToggleLoadCustomButton. A click with ChosenFile set and
    // a yes answer starts a busy update.
    Form->ToggleLoadCustomButton();
    ASSERT_TRUE(Form->LoadCustomButton()->isVisible());
    QTest::mouseClick(Form->LoadCustomButton(), Qt::LeftButton);
    ASSERT_TRUE(Form->Logic().Updating());

    Rig.Answers = {true}; // OK: wait for the update
    // While busy, Close asks a question. Answering true keeps the window open, and answering false
    // lets it close.
    QTest::mouseClick(Find<QPushButton>("CloseButton"), Qt::LeftButton);
    EXPECT_TRUE(Form->isVisible());
    Rig.Answers = {false}; // Cancel closes
    QTest::mouseClick(Find<QPushButton>("CloseButton"), Qt::LeftButton);
    EXPECT_FALSE(Form->isVisible());
    Form->ToggleLoadCustomButton();
    EXPECT_FALSE(Form->LoadCustomButton()->isVisibleTo(Form.get()));
}

// An updater that fails ends the update: the window closes without the busy question and
// the next update can start.
TEST_F(CtSetupFormTest, AFailedUpdateLeavesNothingBusy)
{
    Form->show();
    Rig.ChosenFile = QStringLiteral("/tmp/LK410.dfu");
    Rig.Answers = {true};
    Form->ToggleLoadCustomButton();
    QTest::mouseClick(Form->LoadCustomButton(), Qt::LeftButton);
    ASSERT_TRUE(Form->Logic().Updating());
    Rig.Prompts.clear();

    // The expected message joins FailedMessage with the reason the logic gives for this exit code.
    Form->Logic().UpdaterExited(3, false); // what the watched updater reports
    EXPECT_FALSE(Form->Logic().Updating());
    ASSERT_FALSE(Rig.Messages.empty());
    EXPECT_EQ(Rig.Messages.back(), std::make_pair(TCtSetupLogic::FailedMessage + QStringLiteral("the firmware file was not found"), true));
    EXPECT_TRUE(Find<QPushButton>("UpdateButton")->isEnabled());
    if (const QString folder = qEnvironmentVariable("KVR731_SCREENSHOT_DIR"); !folder.isEmpty())
        Form->grab().save(folder + QStringLiteral("/ctsetup-after-failed-update.png"));
    // Prompts were cleared before the failure, so an empty list here shows Close asked nothing.
    QTest::mouseClick(Find<QPushButton>("CloseButton"), Qt::LeftButton);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Rig.Prompts.empty()) << "no update is busy";
}

// Saves the window as the user sees it when KVR731_SCREENSHOT_DIR names a folder.
TEST_F(CtSetupFormTest, Screenshot)
{
    Form->show();
    // Lets the shown window lay out and paint before it is grabbed.
    QCoreApplication::processEvents();
    const QPixmap shot = Form->grab();
    EXPECT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("KVR731_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        shot.save(folder + QStringLiteral("/ctsetup-uptodate.png"));
        // Selecting row 1 saves the unsupported look as a second image.
        Find<QListWidget>("DevList")->setCurrentRow(1);
        QCoreApplication::processEvents();
        Form->grab().save(folder + QStringLiteral("/ctsetup-unsupported.png"));
    }
}

} // namespace
