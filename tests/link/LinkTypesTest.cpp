/*
 * Pins the link layer's small contracts: the byte each enumeration member puts on the wire, the
 * mapping from the KVR562 comms subset to the general comms type, the range checks of
 * TStreamingDevices, and Fire's handling of an empty callback. Each test builds its own values and
 * shares no state.
 */
#include "link/LinkTypes.h"

#include <gtest/gtest.h>

TEST(WireBytes, EveryMember)
{
    // Each row pairs what WireByte returns with the byte the tool expects, and carries a name so a
    // failing row is identified in the message. Most enumerations start at 1, but address size,
    // LED colour, stop-bit and logic type start at 0. The LK410 LED colours swap the red and green
    // bytes of lcRed and lcGreen.
    struct Case { const char *name; uint8_t actual; uint8_t wire; };
    const Case cases[] = {
        {"it503", WireByte(TICType::it503), 1}, {"it506", WireByte(TICType::it506), 3},
        {"it507", WireByte(TICType::it507), 2}, {"it525", WireByte(TICType::it525), 4},
        {"it580", WireByte(TICType::it580), 5},
        {"ct503", WireByte(TCommsType::ct503), 1}, {"ct507", WireByte(TCommsType::ct507), 2},
        {"ctSPI", WireByte(TCommsType::ctSPI), 3}, {"ctI2C", WireByte(TCommsType::ctI2C), 4},
        {"ct526", WireByte(TCommsType::ct526), 5}, {"ctUART_1WIRE", WireByte(TCommsType::ctUART_1WIRE), 6},
        {"ct538", WireByte(TCommsType::ct538), 7}, {"ct1WIRE_Bus", WireByte(TCommsType::ct1WIRE_Bus), 8},
        {"ctI2CPolling", WireByte(TCommsType::ctI2CPolling), 9},
        {"csFast", WireByte(TCommsSpeed::csFast), 1}, {"csMedium", WireByte(TCommsSpeed::csMedium), 2},
        {"csSlow", WireByte(TCommsSpeed::csSlow), 3},
        {"vfVDD", WireByte(TVoltageFollow::vfVDD), 1}, {"vfVDDHI", WireByte(TVoltageFollow::vfVDDHI), 2},
        {"dv3_3V", WireByte(TDUTVoltage::dv3_3V), 1}, {"dv5V", WireByte(TDUTVoltage::dv5V), 2},
        {"noRDY", WireByte(TI2CType::noRDY), 1}, {"RDY_ActiveHigh", WireByte(TI2CType::RDY_ActiveHigh), 2},
        {"RDY_ActiveLow", WireByte(TI2CType::RDY_ActiveLow), 3}, {"SDA_Sync", WireByte(TI2CType::SDA_Sync), 4},
        {"prNotConnected", WireByte(TPullUpResistors::prNotConnected), 1},
        {"prConnected", WireByte(TPullUpResistors::prConnected), 2},
        {"rpPin6", WireByte(TReadyPin::rpPin6), 1}, {"rpPin8", WireByte(TReadyPin::rpPin8), 2},
        {"rpPin10", WireByte(TReadyPin::rpPin10), 3},
        {"scNoStop", WireByte(TI2CStopCommand::scNoStop), 1}, {"scUseStop", WireByte(TI2CStopCommand::scUseStop), 2},
        {"ipNoPolling", WireByte(TI2CPolling::ipNoPolling), 1},
        {"ipPollingByAddress", WireByte(TI2CPolling::ipPollingByAddress), 2},
        {"as8Bit", WireByte(TI2CAddressSize::as8Bit), 0}, {"as16Bit", WireByte(TI2CAddressSize::as16Bit), 1},
        {"lcOff", WireByte(TLedColor::lcOff), 0}, {"lcRed", WireByte(TLedColor::lcRed), 1},
        {"lcGreen", WireByte(TLedColor::lcGreen), 2}, {"lc410Red", WireByte(TLedColor::lc410Red), 2},
        {"lc410Green", WireByte(TLedColor::lc410Green), 1}, {"lcAmber", WireByte(TLedColor::lcAmber), 3},
        {"sbOff", WireByte(TStopBitControl::sbOff), 0}, {"sbRestore", WireByte(TStopBitControl::sbRestore), 1},
        {"ltNegative", WireByte(TLogicType::ltNegative), 0}, {"ltPositive", WireByte(TLogicType::ltPositive), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.wire) << c.name;
    EXPECT_EQ(ToCommsType(TKVR562CommsType::c562_SPI), TCommsType::ctSPI);
    EXPECT_EQ(ToCommsType(TKVR562CommsType::c562_I2C), TCommsType::ctI2C);
}

TEST(StreamingDevices, AccessorsIgnoreSlotsOutsideTheArray)
{
    TStreamingDevices d;
    // Any non-null pointer serves; the test only stores and compares it.
    auto *dummy = reinterpret_cast<Hid::IHidDevice *>(0x1000);
    // Index 15 is stored, while 16 and -1 are dropped. Reading those out-of-range slots gives
    // nullptr for the device and -1 for the ID.
    d.SetDevice(15, dummy);
    d.SetDeviceID(15, 7);
    d.SetDevice(16, dummy);
    d.SetDeviceID(-1, 9);
    EXPECT_EQ(d.GetDevice(15), dummy);
    EXPECT_EQ(d.GetDeviceID(15), 7);
    EXPECT_EQ(d.GetDevice(16), nullptr);
    EXPECT_EQ(d.GetDevice(-1), nullptr);
    EXPECT_EQ(d.GetDeviceID(16), -1);
    EXPECT_EQ(d.GetDeviceID(-1), -1);
}

TEST(Events, FireSkipsUnassignedCallbacks)
{
    TStreamingErrorEvent unassigned;
    // Calling an unassigned std::function would throw, so Fire has to test it first. The assigned
    // handler then receives the code unchanged.
    Fire(unassigned, uint16_t{3});  // must not throw bad_function_call
    uint16_t got = 0;
    TStreamingErrorEvent assigned = [&](uint16_t code) { got = code; };
    Fire(assigned, uint16_t{0x0D01});
    EXPECT_EQ(got, 0x0D01);
}
