// The Engineering page's single register access through the Settings window on the main
// window's host, the real link and streaming controller, and a simulated chip.

#include "SettingsSimRig.h"

#include "settings/EngineeringPage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

using namespace SettingsSim;

namespace {

// Records one OnLogRegisterWrite call. Data keeps Length + 1 bytes with the register address
// first, as the expected {0xD2, 0x2C} for a one-byte write shows.
struct LoggedWrite {
    uint8_t AddrLeng;
    uint16_t Addr;
    uint8_t Length;
    Bytes Data;  // Data[0..Length]
    bool operator==(const LoggedWrite &) const = default;
};

// Streaming, with the register log window's AddCommand recorded.
struct AccessRig : SettingsSimRig {
    // With start false, StartStreaming is not called; the cases that expect the power-off message
    // build the rig this way. Clear then drops the start-up traffic, so each test sees only the
    // commands its own clicks send.
    explicit AccessRig(bool start = true)
    {
        Host->IsEasyShowSend = [this] { return EasyShowSend; };
        Host->OnLogRegisterWrite = [this](uint8_t addrLeng, uint16_t addr, uint8_t length, const TTvxByteArray &data) {
            // Length + 1 bytes are copied because the data array starts with the address byte.
            Logged.push_back({addrLeng, addr, length, Bytes(data.begin(), data.begin() + length + 1)});
        };
        if (start)
            StartStreaming();
        Clear();
    }

    TEngineeringPage &Page() { return *Form->EngineeringPage; }
    void Click(QPushButton *button)
    {
        button->click();
        Pump();
    }
    bool StreamStopped() const
    {
        // Command byte 0x0D is the stream stop, the first of the stop, length and start sequence
        // checked below.
        return std::any_of(Commands.begin(), Commands.end(), [](const Bytes &c) { return c[0] == 0x0D; });
    }

    bool EasyShowSend = false;
    std::vector<LoggedWrite> Logged;
};

} // namespace

TEST(DirectAccessMemoryMap, ReadWhileStreamingShowsTheByteAndTheStreamResumes)
{
    AccessRig r;
    r.Page().MMAddressEdit->setText("d0");
    r.Click(r.Page().ReadMMButton);

    const uint8_t systemSettings = r.Chip().ReadRegister(0xD0);
    // The data field shows the byte as two upper-case hex digits, e.g. 0x0C as "0C".
    EXPECT_EQ(r.Page().MMDataEdit->text(), QString("%1").arg(systemSettings, 2, 16, QChar('0')).toUpper());
    EXPECT_TRUE(r.Messages.empty());
    EXPECT_TRUE(r.StreamStopped());
    EXPECT_TRUE(r.Tool().IsLongStreaming());
    EXPECT_TRUE(r.Controller->FIsStreaming);
}

// Both reads stop the stream and start it again with the same list; only the indirect
// read's restart is the general one that drops the next six packets.
TEST(DirectAccess, TheMemoryMapReadRestartsTheStreamDirectly)
{
    // Pointers to members let one loop drive either read's button and address field on a fresh rig
    // for each case.
    struct Case {
        const char *name;
        QPushButton *TEngineeringPage::*button;
        QLineEdit *TEngineeringPage::*address;
        bool dropsPackets;
    };
    const Case cases[] = {
        {"memory map", &TEngineeringPage::ReadMMButton, &TEngineeringPage::MMAddressEdit, false},
        {"indirect", &TEngineeringPage::InDirReadButton, &TEngineeringPage::InDirAddressEdit, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccessRig r;
        // The flag is cleared after the rig's start-up, so its value afterwards comes only from
        // this read.
        r.Controller->Requests.FStreamingRestart = false;
        (r.Page().*c.address)->setText("d0");
        r.Click(r.Page().*c.button);
        Bytes order;
        // Only the stop (0x0D), stream length (0x14) and start (0x15) commands are kept, in the
        // order they were sent.
        for (const Bytes &command : r.Commands)
            if (command[0] == 0x0D || command[0] == 0x14 || command[0] == 0x15)
                order.push_back(command[0]);
        EXPECT_EQ(order, (Bytes{0x0D, 0x14, 0x15})) << "stop, stream length, start";
        EXPECT_EQ(r.Controller->Requests.FStreamingRestart, c.dropsPackets);
        EXPECT_TRUE(r.Tool().IsLongStreaming());
        EXPECT_TRUE(r.Messages.empty());
    }
}

// Reads that bring no byte: the data field keeps its text and the stream runs on.
TEST(DirectAccessMemoryMap, ReadsWithoutAByte)
{
    struct Case {
        const char *name;
        const char *address;
        // With nullopt, reads do not fail. The empty-address case stops before any read is made.
        std::optional<uint8_t> failRead;
        std::vector<Line> messages;
    };
    const Case cases[] = {
        {"empty address", "", std::nullopt, {{"No address specified!", true}}},
        {"tool error", "d0", uint8_t{0xD0}, {{"Device not ready (Timeout)", true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccessRig r;
        r.FailReadFrom = c.failRead;
        r.Page().MMAddressEdit->setText(c.address);
        r.Page().MMDataEdit->setText("5A");
        r.Click(r.Page().ReadMMButton);
        EXPECT_EQ(r.Messages, c.messages);
        // Neither case brought a byte, so the text put there beforehand stays.
        EXPECT_EQ(r.Page().MMDataEdit->text(), "5A");
        EXPECT_TRUE(r.Tool().IsLongStreaming()) << "restarted after the stop";
    }
}

TEST(DirectAccessMemoryMap, WriteGoesIntoTheRunningStreamAndIsLoggedOnlyWhenAsked)
{
    for (const bool logged : {false, true}) {
        SCOPED_TRACE(logged ? "log window open" : "log window closed");
        AccessRig r;
        r.EasyShowSend = logged;
        r.Page().MMAddressEdit->setText("d2");
        r.Page().MMDataEdit->setText("2c");
        r.Click(r.Page().WriteMMButton);

        EXPECT_EQ(r.Chip().ReadRegister(0xD2), 0x2C);
        EXPECT_EQ(r.Writes, (std::vector<Bytes>{{0xD2, 0x2C}}));
        EXPECT_FALSE(r.StreamStopped());
        EXPECT_TRUE(r.Messages.empty());
        // With the log window open, one entry is expected: AddrLeng 1, register 0xD2, length 1,
        // and the data with the address first.
        const std::vector<LoggedWrite> expected =
            logged ? std::vector<LoggedWrite>{{1, 0xD2, 1, {0xD2, 0x2C}}} : std::vector<LoggedWrite>{};
        EXPECT_EQ(r.Logged, expected);
    }
}

TEST(DirectAccessMemoryMap, WriteFailureIsReported)
{
    AccessRig r;
    r.FailWriteTo = 0xD2;
    r.Page().MMAddressEdit->setText("d2");
    r.Page().MMDataEdit->setText("2c");
    r.Click(r.Page().WriteMMButton);
    EXPECT_EQ(r.Messages, (std::vector<Line>{{"Device not ready (Timeout)", true}}));
}

TEST(DirectAccessIndirect, ReadThroughF0AndF1WhileStreaming)
{
    AccessRig r;
    // Register 0xF0 selects the indirect address and 0xF1 carries its data. Clear removes these
    // set-up writes from the record.
    r.Chip().WriteRegister(0xF0, 0x30);
    r.Chip().WriteRegister(0xF1, 0x5A);
    r.Clear();
    r.Page().InDirAddressEdit->setText("30");
    r.Click(r.Page().InDirReadButton);

    EXPECT_EQ(r.Page().InDirDataEdit->text(), "5A");
    // The read writes 0x30 to 0xF0, then sends 0xF1 with no data byte before reading the value
    // back.
    EXPECT_EQ(r.Writes, (std::vector<Bytes>{{0xF0, 0x30}, {0xF1}}));
    EXPECT_TRUE(r.StreamStopped());
    EXPECT_TRUE(r.Tool().IsLongStreaming());
    EXPECT_TRUE(r.Messages.empty());
}

TEST(DirectAccessIndirect, FailedReadIsReportedAndTheStreamRunsOn)
{
    AccessRig r;
    // Failing the 0xF1 step breaks the indirect read after the address was written, so no byte
    // reaches the data field.
    r.FailWriteTo = 0xF1;
    r.Page().InDirAddressEdit->setText("30");
    r.Click(r.Page().InDirReadButton);
    EXPECT_EQ(r.Messages, (std::vector<Line>{{"Device not ready (Timeout)", true}}));
    EXPECT_TRUE(r.Page().InDirDataEdit->text().isEmpty());
    EXPECT_TRUE(r.Tool().IsLongStreaming());
}

TEST(DirectAccessIndirect, WriteSendsAddressThenDataAndLogsBoth)
{
    AccessRig r;
    r.EasyShowSend = true;
    r.Page().InDirAddressEdit->setText("30");
    r.Page().InDirDataEdit->setText("a5");
    r.Click(r.Page().InDirWriteButton);

    EXPECT_EQ(r.Writes, (std::vector<Bytes>{{0xF0, 0x30}, {0xF1, 0xA5}}));
    // Selecting 0x30 again through 0xF0 and reading 0xF1 shows that the chip stored 0xA5 at that
    // indirect address.
    r.Chip().WriteRegister(0xF0, 0x30);
    EXPECT_EQ(r.Chip().ReadRegister(0xF1), 0xA5);
    EXPECT_EQ(r.Logged, (std::vector<LoggedWrite>{{1, 0xF0, 1, {0xF0, 0x30}}, {1, 0xF1, 1, {0xF1, 0xA5}}}));
    EXPECT_FALSE(r.StreamStopped());
}

// What each button does with fields left empty or the chip switched off: a message at
// most, and nothing sent to the tool.
TEST(DirectAccess, NothingIsSentWithoutAnAddressOrPower)
{
    struct Case {
        const char *name;
        bool powered;
        QPushButton *TEngineeringPage::*button;
        const char *address;
        const char *data;
        std::vector<Line> messages;
    };
    const Line noAddressOrData{"No address or data specified!", true};
    const Line powerOff{"Device power is off!", true};
    // An indirect read with an empty address gives no message at all, unlike the memory-map read's
    // "No address specified!".
    const Case cases[] = {
        {"indirect read, empty address", true, &TEngineeringPage::InDirReadButton, "", "", {}},
        {"indirect write, empty data", true, &TEngineeringPage::InDirWriteButton, "30", "", {noAddressOrData}},
        {"indirect write, empty address", true, &TEngineeringPage::InDirWriteButton, "", "12", {noAddressOrData}},
        {"memory-map write, empty data", true, &TEngineeringPage::WriteMMButton, "d2", "", {noAddressOrData}},
        {"memory-map write, empty address", true, &TEngineeringPage::WriteMMButton, "", "12", {noAddressOrData}},
        {"memory-map read, chip off", false, &TEngineeringPage::ReadMMButton, "d0", "", {powerOff}},
        {"memory-map write, chip off", false, &TEngineeringPage::WriteMMButton, "d2", "12", {powerOff}},
        {"indirect read, chip off", false, &TEngineeringPage::InDirReadButton, "30", "", {powerOff}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccessRig r(c.powered);
        r.EasyShowSend = true;
        // The address and data fields are chosen to match the button the case clicks, memory map
        // or indirect.
        QLineEdit *address = c.button == &TEngineeringPage::ReadMMButton || c.button == &TEngineeringPage::WriteMMButton
                                 ? r.Page().MMAddressEdit
                                 : r.Page().InDirAddressEdit;
        QLineEdit *data = address == r.Page().MMAddressEdit ? r.Page().MMDataEdit : r.Page().InDirDataEdit;
        address->setText(c.address);
        data->setText(c.data);
        r.Click(r.Page().*c.button);
        EXPECT_EQ(r.Messages, c.messages);
        EXPECT_TRUE(r.Commands.empty());
        EXPECT_TRUE(r.Logged.empty());
    }
}

// Only 0-9, A-F, a-f and backspace reach the four fields, typed or pasted.
TEST(DirectAccessFields, OnlyHexadecimalDigits)
{
    AccessRig r(false);
    TEngineeringPage &p = r.Page();
    for (QLineEdit *field : {p.MMAddressEdit, p.MMDataEdit, p.InDirAddressEdit, p.InDirDataEdit}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->clear();
        // Every character here is rejected, the space and the dash included.
        QTest::keyClicks(field, "g z-");
        EXPECT_EQ(field->text(), "");
        // Only "d" and "0" get through, in the order typed.
        QTest::keyClicks(field, "d g0");
        EXPECT_EQ(field->text(), "d0");
        QTest::keyClicks(field, "7");
        EXPECT_EQ(field->text(), "d0") << "two digits at most";
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), "d");
        field->clear();
        field->insert(" 0x4c ");  // pasted
        EXPECT_EQ(field->text(), "") << "0x4c is three digits";
        // The dash is dropped and both hex digits are kept, whatever their case.
        field->insert("F-f");
        EXPECT_EQ(field->text(), "Ff");
    }
}
