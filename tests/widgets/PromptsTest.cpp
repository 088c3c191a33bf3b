#include "widgets/QtPrompts.h"
#include "widgets/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {

TEST(QtPrompts, FilterPairsBecomeQtFilters)
{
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

    EXPECT_EQ(prompts.Messages(), (QStringList{QStringLiteral("Apply first?"), QStringLiteral("Again?"),
                                               QStringLiteral("Ok?"), QStringLiteral("Unable to save log file!")}));
    ASSERT_EQ(prompts.Records().size(), 6u);
    EXPECT_EQ(prompts.Records()[3].Kind, TPromptKind::Error);
    EXPECT_EQ(prompts.Records()[4].Request, ScriptedPrompts::TRequest::SaveFile);
    EXPECT_EQ(prompts.Records()[4].Dialog.DefaultExt, QStringLiteral("ini"));
    EXPECT_EQ(&Prompts(), &Prompts()); // restored to the Qt dialogs
}

} // namespace
