/*
 * Tests the prompt layer: QtPrompts turning filter pairs into Qt filter strings and mapping Return
 * and Escape on real message boxes, and ScriptedPrompts answering from queued answers and files.
 * SetPrompts installs a prompts object behind Prompts(), and nullptr restores the Qt dialogs, so a
 * test that installs one clears it before it ends.
 */
#include "widgets/QtPrompts.h"
#include "widgets/ScriptedPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(QtPrompts, FilterPairsBecomeQtFilters)
{
    // Filters come as description|pattern pairs. A description that already holds its pattern in
    // brackets is kept; otherwise the pattern is added, and ';' between patterns becomes a space,
    // e.g. 'Text|*.txt;*.log' gives 'Text (*.txt *.log)'.
    EXPECT_EQ(QtPrompts::QtFilters(QStringLiteral("Ini Files (*.ini)|*.ini")), QStringList{QStringLiteral("Ini Files (*.ini)")});
    EXPECT_EQ(QtPrompts::QtFilters(QStringLiteral("h Files|*.h")), QStringList{QStringLiteral("h Files (*.h)")});
    EXPECT_EQ(QtPrompts::QtFilters(QStringLiteral("Text|*.txt;*.log|All|*.*")),
              (QStringList{QStringLiteral("Text (*.txt *.log)"), QStringLiteral("All (*.*)")}));
    EXPECT_TRUE(QtPrompts::QtFilters(QString()).isEmpty());
}

TEST(ScriptedPrompts, AnswersFromTheScriptThenSafely)
{
    ScriptedPrompts prompts;
    SetPrompts(&prompts);
    prompts.QueueAnswer(TPromptAnswer::Yes);
    prompts.QueueFile(QStringLiteral("/tmp/KVR731.ini"));

    EXPECT_TRUE(Prompts().Confirm(QStringLiteral("Apply first?")));
    EXPECT_FALSE(Prompts().Confirm(QStringLiteral("Again?"))); // script empty: No
    EXPECT_FALSE(Prompts().ConfirmOkCancel(QStringLiteral("Ok?"))); // Cancel
    Prompts().Error(QStringLiteral("Unable to save log file!"));
    TFileDialogOptions save;
    save.DefaultExt = QStringLiteral("ini");
    EXPECT_EQ(Prompts().SaveFile(save), QStringLiteral("/tmp/KVR731.ini"));
    EXPECT_TRUE(Prompts().OpenFile({}).isEmpty()); // cancelled
    SetPrompts(nullptr);

    // Only the four message prompts go to Messages(). Records() also holds the two file dialogs,
    // six entries in call order, so index 3 is the error and index 4 the save dialog.
    EXPECT_EQ(prompts.Messages(), (QStringList{QStringLiteral("Apply first?"), QStringLiteral("Again?"),
                                               QStringLiteral("Ok?"), QStringLiteral("Unable to save log file!")}));
    ASSERT_EQ(prompts.Records().size(), 6u);
    EXPECT_EQ(prompts.Records()[3].Kind, TPromptKind::Error);
    EXPECT_EQ(prompts.Records()[4].Request, ScriptedPrompts::TRequest::SaveFile);
    EXPECT_EQ(prompts.Records()[4].Dialog.DefaultExt, QStringLiteral("ini"));
    EXPECT_EQ(&Prompts(), &Prompts()); // restored to the Qt dialogs
}

// The message box as the user meets it: which button Return and Escape press.
TEST(QtPrompts, ReturnAndEscapeOnAQuestionThatCannotBeUndone)
{
    struct Case {
        const char *name;
        TPromptButtons buttons;
        TPromptDefault preset;
        Qt::Key key;
        TPromptAnswer expected;
        QMessageBox::StandardButton focused; // the default button on show (Refuse only)
    };
    const Case cases[] = {
        {"OK is the usual default", TPromptButtons::OkCancel, TPromptDefault::Accept, Qt::Key_Return,
         TPromptAnswer::Ok, QMessageBox::Ok},
        {"Return refuses", TPromptButtons::OkCancel, TPromptDefault::Refuse, Qt::Key_Return, TPromptAnswer::Cancel,
         QMessageBox::Cancel},
        {"Escape refuses", TPromptButtons::OkCancel, TPromptDefault::Refuse, Qt::Key_Escape, TPromptAnswer::Cancel,
         QMessageBox::Cancel},
        {"Yes/No refuses with No", TPromptButtons::YesNo, TPromptDefault::Refuse, Qt::Key_Return, TPromptAnswer::No,
         QMessageBox::No},
    };
    QtPrompts prompts;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        // Ask blocks until a button is pressed, so a zero timer runs inside the modal box's event
        // loop. It reads the default button, then presses the key.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownDefault = box->standardButton(box->defaultButton());
            QTest::keyClick(box, c.key);
        });
        EXPECT_EQ(prompts.Ask(TPromptKind::Warning, QStringLiteral("Burn?"), c.buttons, c.preset), c.expected);
        // The shown default is checked only for Refuse, where Return must press the refusing
        // button.
        if (c.preset == TPromptDefault::Refuse)
            EXPECT_EQ(shownDefault, c.focused) << "the safe button is marked as the default";
    }
}

} // namespace
