#pragma once
// A scope window on its own, with the hooks the main window would bind answered by the
// test's own fields, and a scripted prompts object for its dialogs.

#include "scope/ScopeChart.h"
#include "scope/ScopeUnit.h"
#include "widgets/ScriptedPrompts.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <memory>

class ScopeFormRig : public ::testing::Test {
protected:
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    std::unique_ptr<TScopeForm> scope;
    bool streaming = true;
    bool deltaOnly = false;
    std::array<bool, 6> mainTicked{true, true, true, true, true, true};
    QStringList messages;

    void SetUp() override
    {
        SetPrompts(&prompts);
        scope = Make();
    }
    void TearDown() override
    {
        scope.reset();
        SetPrompts(nullptr);
    }
    // A new window over the same saved file, as the program makes one at each opening.
    std::unique_ptr<TScopeForm> Make()
    {
        auto s = std::make_unique<TScopeForm>();
        s->IniFilePath = dir.filePath(QStringLiteral("TolvexKVR731.ini"));
        s->IsStreaming = [this] { return streaming; };
        s->IsDeltaOnly = [this] { return deltaOnly; };
        s->IsMainChannelTicked = [this](int n) { return mainTicked[size_t(n)]; };
        s->OnMessage = [this](const QString &text, bool) { messages << text; };
        return s;
    }
    QCPRange Bottom() const { return scope->ScopeGraph->xAxis->range(); }
};
