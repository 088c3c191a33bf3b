#pragma once
// A Settings window on a recording host: the host keeps the main window's flags, takes
// the block writes Apply makes and can be told to fail one of them.

#include "settings/NumberEdit.h"
#include "settings/SettingsForm.h"
#include "widgets/ScriptedPrompts.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class FakeSettingsHost : public ISettingsHost {
public:
    bool FLoadingSettings = false;
    bool FKVR731_V11 = true;
    bool FEventMode = false;
    std::vector<TBlockWrite> Writes;
    std::optional<TSettingsBlock> FailBlock;
    QStringList Messages;
    int StreamingApplied = 0, VoltageChanges = 0, DeltaSwitches = 0, CommsChanges = 0, Reads = 0;
    bool StreamingAccepted = true; // the main window rebuilt and restarted the stream
    std::vector<int> Axis;
    bool ReadResult = true;

    bool LoadingSettings() const override { return FLoadingSettings; }
    void SetLoadingSettings(bool on) override { FLoadingSettings = on; }
    bool KVR731_V11() const override { return FKVR731_V11; }
    bool EventMode() const override { return FEventMode; }
    void SetEventMode(bool on) override { FEventMode = on; }
    void AddMessage(const QString &text, bool isError) override { Messages << (isError ? "E:" : "I:") + text; }
    bool ApplyStreamingSetup() override
    {
        ++StreamingApplied;
        return StreamingAccepted;
    }
    void VoltageComboChange() override { ++VoltageChanges; }
    void Delta() override { ++DeltaSwitches; }
    void CommsChange() override { ++CommsChanges; }
    void SetBarGraphAxis(int minimum, int maximum, int increment) override { Axis = {minimum, maximum, increment}; }
    bool WriteBlock(const TBlockWrite &write) override
    {
        if (FailBlock == write.Block)
            return false;
        Writes.push_back(write);
        return true;
    }
    void ZeroWheel(const std::vector<uint8_t> &transfer) override { ZeroWheelTransfer = transfer; }
    bool ReadFromDevice() override { ++Reads; return ReadResult; }
    bool ReadBlock(TSettingsBlock) override { ++Reads; return ReadResult; }
    void PowerButtonClick() override {}
    void ShowSendCommands() override {}

    std::vector<uint8_t> ZeroWheelTransfer;
};

class SettingsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPrompts(&Prompts);
        ASSERT_TRUE(Dir.isValid());
        MakeForm();
    }
    void TearDown() override
    {
        Form.reset();
        SetPrompts(nullptr);
    }
    void MakeForm()
    {
        Form = std::make_unique<TSettingsForm>(Host, AppStateFile());
        // A fresh window holds what its controls pack, as after a read.
        Form->ResetDefault();
    }
    QString AppStateFile() const { return Dir.filePath("TolvexKVR731.ini"); }

    // Types into a number field as the user would: select all, then the keys.
    static void Type(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
    void ShowActive()
    {
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }

    QTemporaryDir Dir;
    FakeSettingsHost Host;
    ScriptedPrompts Prompts;
    std::unique_ptr<TSettingsForm> Form;
};
