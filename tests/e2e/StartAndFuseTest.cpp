// The program's sequences against the simulated chip: the streaming controller's Start
// finding a chip away from the default address, the wheel calibration on streamed
// packets, and programming the I2C address into the fuse banks.

#include "SimLinkRig.h"
#include "calibration/WheelCalibration.h"
#include "settings/FuseProgramming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace E2E {
namespace {

// The streaming controller on the rig, with the Settings window's stream setup.
struct ControlledRig : SimLinkRig {
    ControlledRig()
    {
        // The controller works on the rig's own list, tool and device, so they must outlive it.
        Controller = std::make_unique<TStreamingController>(*List, *Tool, Device);
        Controller->OnMessage = [this](const QString &t, TMessageKind) { Messages << t; };
        Controller->OnWarning = [this](const QString &t) { Warnings << t; };
        // The build callback rebuilds Setup with the V11 flag the controller found. The get
        // callback hands out a pointer to Setup's bytes.
        Controller->OnBuildStreamSetup = [this] {
            Setup.SetupStreaming(TStreamOptions{}, TEngineeringAddresses{}, Controller->FKVR731_V11);
        };
        Controller->OnGetStreamSetup = [this] { return TStreamSetupList{&Setup.FStreamBytes, Setup.FStreamLength}; };
        // Calling the device-change handler directly with true lets the controller take up the
        // tool that is already attached.
        Controller->TolvexDevList1DeviceChange(nullptr, true);
    }
    // Members are destroyed in reverse order, which would drop Setup before Controller. The
    // explicit reset destroys the controller first, while the stream bytes it points at still
    // exist.
    ~ControlledRig() { Controller.reset(); }

    std::unique_ptr<TStreamingController> Controller;
    TStreamSetup Setup;
    QStringList Messages;
    QStringList Warnings;
};

TEST(StartSequence, FindsTheChipAt46AndStreams)
{
    ControlledRig rig;
    // The default address is 0x44 and the bank 0 fuse adds to it, so 0x02 puts the chip at 0x46.
    // Start then has to find it away from the default.
    rig.Chip().SetFactoryFuse(0, 0x02); // address bits: 0x46
    rig.Controller->StartButtonClick();

    EXPECT_TRUE(rig.Warnings.isEmpty()) << rig.Warnings.join('\n').toStdString();
    ASSERT_TRUE(rig.Controller->FIsStreaming) << rig.Messages.join('\n').toStdString();
    EXPECT_EQ(rig.Controller->FDeviceAddress, 0x46);
    EXPECT_TRUE(rig.Messages.contains(QStringLiteral("Device Address : 46H")));
    EXPECT_EQ(rig.Device.I2CAddress(), QStringLiteral("46"));
    EXPECT_TRUE(rig.Controller->FKVR731_V11);
    EXPECT_EQ(rig.Controller->VersionText(), QStringLiteral("65 : 14 : 2"));
    EXPECT_TRUE(rig.Chip().ReadRegister(0xD0) & 0x08) << "comms during ATI";
    // 30 entries is the V11 list, the same length as the V11 streaming case.
    EXPECT_EQ(rig.Setup.FStreamLength, 30);

    rig.Run(500);
    ASSERT_GT(rig.Packets.size(), 40u);
    for (const Packet &p : rig.Packets)
        ASSERT_EQ(SimLinkRig::Values(p, 30), SimLinkRig::Expected(rig.Setup.List(), p.Regs));
    EXPECT_EQ(rig.Missed, 0);

    // The same button toggles. After the stop, the tool is neither streaming nor powered.
    rig.Controller->StartButtonClick(); // Stop
    EXPECT_FALSE(rig.Controller->FIsStreaming);
    EXPECT_FALSE(rig.ToolSim().IsStreaming());
    EXPECT_FALSE(rig.ToolSim().IsPowerOn());
}

// ---- Calibration --------------------------------------------------------------------

uint16_t Word(const Packet &p, int at)
{
    // Little-endian: the byte at `at` is low and the next one is high.
    return uint16_t(p.Data[size_t(at)] | p.Data[size_t(at + 1)] << 8);
}

double WorstAngleError(SimLinkRig &rig)
{
    double worst = 0.0;
    // The angle is set directly every 5 degrees, and 20 ms of simulated time pass before register
    // 0x80 is read as degrees. The error wraps around the circle: reading 358 at angle 0 gives
    // min(358, 2) = 2.
    for (int a = 0; a < 360; a += 5) {
        rig.Chip().Wheel().SetAngle(a);
        rig.Run(20);
        EXPECT_EQ(rig.Tool->I2CRead(uint8_t(0x80), 2, rig.Data), 0);
        const double e = std::fabs((rig.Data[0] | rig.Data[1] << 8) - a);
        worst = std::max(worst, std::min(e, 360.0 - e));
    }
    return worst;
}

TEST(Calibration, OneTurnThroughTheLinkGivesThePhaseDelayBack)
{
    for (const double phase : {30.0, 50.0}) {
        SimLinkRig rig;
        rig.Chip().Wheel().SetPhaseDelay(phase);
        rig.PowerUp();
        const TStreamSetup setup = DesignSetup(true);
        ASSERT_EQ(rig.StartLong(setup), 0);
        rig.Chip().Wheel().SetSpeed(180.0);

        TWheelCalibration cal;
        cal.CalCapture();
        TCaptureResult outcome = TCaptureResult::crCapturing;
        size_t next = 0;
        // The test feeds packets for up to 8 s in 10 ms steps. `next` carries over between steps,
        // so each packet reaches CaptureStep once. Both loops stop as soon as the result leaves
        // crCapturing.
        for (int ms = 0; ms < 8000 && outcome == TCaptureResult::crCapturing; ms += 10) {
            rig.Run(10);
            for (; next < rig.Packets.size() && outcome == TCaptureResult::crCapturing; ++next) {
                const Packet &p = rig.Packets[next];
                const int at = setup.CSStartIndex;
                // The four calibration inputs are the words at CSStartIndex + 4, + 6, + 8 and + 10
                // of each packet.
                outcome = cal.CaptureStep(Word(p, at + 4), Word(p, at + 6), Word(p, at + 8), Word(p, at + 10));
            }
        }
        ASSERT_EQ(outcome, TCaptureResult::crCompleted) << phase << "°, " << cal.FCalIndex << " samples";
        EXPECT_NEAR(cal.PhaseDelayDegrees(), phase, 1.0);

        // The wheel is stopped and streaming ended before WorstAngleError sets angles and reads
        // register 0x80 itself.
        rig.Chip().Wheel().SetSpeed(0.0);
        ASSERT_EQ(rig.Tool->StopStreaming(), 0);
        EXPECT_GT(WorstAngleError(rig), 5.0) << "before the phase bytes are written";
        rig.Data[0] = 0x79;
        // The count 3 is the pointer 0x79 plus two values, the sine byte then the cosine byte.
        // Each value is cut to int and then to 8 bits, so -5 is sent as 0xFB.
        rig.Data[1] = uint8_t(int(cal.PhaDelFinalSin));
        rig.Data[2] = uint8_t(int(cal.PhaDelFinalCos));
        ASSERT_EQ(rig.Tool->CommsWrite(uint8_t(3), rig.Data), 0);
        EXPECT_LT(WorstAngleError(rig), 1.5) << "calibrated";
    }
}

// ---- Address programming ------------------------------------------------------------

struct AddressCase {
    uint8_t address;
    // attempts is the number of burns WriteAddress is expected to need with those weak bits.
    uint8_t weakBits; // bank 0 bits that come out weak on their first burn
    int attempts;
};

// Prints a failing case as its address and weak bits in hex instead of raw bytes.
void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << std::hex << "0x" << int(c.address) << " weak 0x" << int(c.weakBits);
}

class FuseProgramming : public ::testing::TestWithParam<AddressCase> {};

TEST_P(FuseProgramming, NewAddressAfterAPowerCycle)
{
    const AddressCase c = GetParam();
    ControlledRig rig;
    rig.Chip().SetWeakFuseBits(0, c.weakBits);
    rig.PowerUp();
    TFuseProgramming fuses(*rig.Controller, *rig.Tool, rig.Device);
    ASSERT_EQ(fuses.ReadAddress(), 0x44);

    EXPECT_EQ(fuses.WriteAddress(c.address), TFuseProgramming::TWriteResult::wrWritten)
        << rig.Messages.join('\n').toStdString();
    EXPECT_EQ(fuses.Attempts(), c.attempts);
    // Bank 0 holds the offset from 0x44: 0x4C gives 0x08 and 0x4F gives 0x0B. In both cases all of
    // those bits start out weak, so two attempts are expected, while 0x46 with no weak bits burns
    // once.
    EXPECT_EQ(rig.Chip().FuseBank(0), c.address - 0x44);
    EXPECT_EQ(rig.Messages.filter(QStringLiteral("OTP Write Successful")).size(), 1);
    EXPECT_FALSE(rig.ToolSim().IsPowerOn()) << "left off, not in test mode";

    // Power-on with the tool set up for the old address: nobody answers there now.
    ASSERT_EQ(rig.Device.SetupCT(), 0);
    ASSERT_EQ(rig.Device.PowerOn(), 0);
    rig.Run(300);
    EXPECT_EQ(rig.Tool->I2CRead(uint8_t(0), 1, rig.Data), 0x1203);
    // The address goes in as lowercase hex text ("4c"), and I2CAddress reports it in uppercase
    // ("4C").
    rig.Device.SetI2CAddress(QString::number(c.address, 16));
    // SetupCT runs again so the tool takes up the new address before the read.
    ASSERT_EQ(rig.Device.SetupCT(), 0);
    ASSERT_EQ(rig.Tool->I2CRead(uint8_t(0), 3, rig.Data), 0);
    EXPECT_EQ(rig.Data[0], SimChip::ProductNumber);
    EXPECT_EQ(fuses.ReadAddress(), c.address);
    EXPECT_EQ(rig.Device.I2CAddress(), QString::number(c.address, 16).toUpper());
}

INSTANTIATE_TEST_SUITE_P(Addresses, FuseProgramming,
                         ::testing::Values(AddressCase{0x46, 0x00, 1}, AddressCase{0x4C, 0x08, 2},
                                           AddressCase{0x4F, 0x0B, 2}),
                         [](const auto &info) {
                             // The longest name, "Address4FWeakBits0B", takes 19 characters plus
                             // the terminator, well within 32.
                             char name[32];
                             std::snprintf(name, sizeof name, "Address%02XWeakBits%02X", info.param.address,
                                           info.param.weakBits);
                             return std::string(name);
                         });

} // namespace
} // namespace E2E
