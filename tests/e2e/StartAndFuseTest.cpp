// The program's sequences against the simulated chip: the streaming controller's Start
// finding a chip away from the default address, the wheel calibration on streamed
// packets, and programming the I2C address into the fuse banks.

#include "SimLinkRig.h"
#include "calibration/WheelCalibration.h"

#include <gtest/gtest.h>

#include <cmath>

namespace E2E {
namespace {

// The streaming controller on the rig, with the Settings window's stream setup.
struct ControlledRig : SimLinkRig {
    ControlledRig()
    {
        Controller = std::make_unique<TStreamingController>(*List, *Tool, Device);
        Controller->OnMessage = [this](const QString &t, TMessageKind) { Messages << t; };
        Controller->OnWarning = [this](const QString &t) { Warnings << t; };
        Controller->OnBuildStreamSetup = [this] {
            Setup.SetupStreaming(TStreamOptions{}, TEngineeringAddresses{}, Controller->FKVR731_V11);
        };
        Controller->OnGetStreamSetup = [this] { return TStreamSetupList{&Setup.FStreamBytes, Setup.FStreamLength}; };
        Controller->TolvexDevList1DeviceChange(nullptr, true);
    }
    ~ControlledRig() { Controller.reset(); }

    std::unique_ptr<TStreamingController> Controller;
    TStreamSetup Setup;
    QStringList Messages;
    QStringList Warnings;
};

TEST(StartSequence, FindsTheChipAt46AndStreams)
{
    ControlledRig rig;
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
    EXPECT_EQ(rig.Setup.FStreamLength, 30);

    rig.Run(500);
    ASSERT_GT(rig.Packets.size(), 40u);
    for (const Packet &p : rig.Packets)
        ASSERT_EQ(SimLinkRig::Values(p, 30), SimLinkRig::Expected(rig.Setup.List(), p.Regs));
    EXPECT_EQ(rig.Missed, 0);

    rig.Controller->StartButtonClick(); // Stop
    EXPECT_FALSE(rig.Controller->FIsStreaming);
    EXPECT_FALSE(rig.ToolSim().IsStreaming());
    EXPECT_FALSE(rig.ToolSim().IsPowerOn());
}

// ---- Calibration --------------------------------------------------------------------

uint16_t Word(const Packet &p, int at)
{
    return uint16_t(p.Data[size_t(at)] | p.Data[size_t(at + 1)] << 8);
}

double WorstAngleError(SimLinkRig &rig)
{
    double worst = 0.0;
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
        for (int ms = 0; ms < 8000 && outcome == TCaptureResult::crCapturing; ms += 10) {
            rig.Run(10);
            for (; next < rig.Packets.size() && outcome == TCaptureResult::crCapturing; ++next) {
                const Packet &p = rig.Packets[next];
                const int at = setup.CSStartIndex;
                outcome = cal.CaptureStep(Word(p, at + 4), Word(p, at + 6), Word(p, at + 8), Word(p, at + 10));
            }
        }
        ASSERT_EQ(outcome, TCaptureResult::crCompleted) << phase << "°, " << cal.FCalIndex << " samples";
        EXPECT_NEAR(cal.PhaseDelayDegrees(), phase, 1.0);

        rig.Chip().Wheel().SetSpeed(0.0);
        ASSERT_EQ(rig.Tool->StopStreaming(), 0);
        EXPECT_GT(WorstAngleError(rig), 5.0) << "before the phase bytes are written";
        rig.Data[0] = 0x79;
        rig.Data[1] = uint8_t(int(cal.PhaDelFinalSin));
        rig.Data[2] = uint8_t(int(cal.PhaDelFinalCos));
        ASSERT_EQ(rig.Tool->CommsWrite(uint8_t(3), rig.Data), 0);
        EXPECT_LT(WorstAngleError(rig), 1.5) << "calibrated";
    }
}

// ---- Address programming ------------------------------------------------------------

// The address write of the OTP page: test mode, program bank 0, read all banks normally
// and at the margin, up to four attempts.
class AddressWriter {
public:
    AddressWriter(TTolvexHidTool &tool, TKVR562Device &device) : FTool(tool), FDevice(device) {}

    bool EnterTestMode()
    {
        FDevice.PowerOff();
        if (FTool.EnterTM(0, 43, 0, 0, 0, 0, 0, 0))
            return false;
        return FTool.I2CRead(uint8_t(0x0F), 1, FData) == 0 && FData[0] == SimChip::TestModeMarker;
    }
    void ReadFuseBanks(std::array<uint8_t, 4> &result)
    {
        for (uint8_t i = 0; i < 4; ++i) {
            Write({0x0A, i});
            Write({0x0A, uint8_t(i + 0x10)});
            Write({0x0B});
            FTool.CommsRead(1, FData);
            result[i] = FData[0];
            Write({0x0A, 0x00});
            Platform::Sleep(1);
        }
    }
    void WriteFuseBank0(uint8_t d)
    {
        Write({0x2B, d});
        Write({0x0A, 0x48});
        Write({0x0A, 0x68});
        FTool.FuseBurnConnect(13, 55, 3, 2);
        Write({0x0A, 0x00});
    }
    void WriteVerifyFuseBanks(std::array<uint8_t, 4> &result)
    {
        for (uint8_t b = 0; b < 4; ++b) {
            Write({0x0E, 0x06, 0x07});
            Write({0xE1});
            Write({0x0A, b});
            FTool.SetPSUVoltage(2.35);
            Write({0x0A, uint8_t(b + 0xD0)});
            Write({0x0B});
            FTool.CommsRead(1, FData);
            result[b] = FData[0];
            FTool.SetPSUVoltage(0);
            Write({0x0A, 0x00});
        }
    }
    // The attempts it took, 0 when none verified or test mode was not entered.
    int WriteAddress(uint8_t address)
    {
        FDevice.SetDUTVoltage(TKVRDUTVoltage::v3_3V);
        FTool.StopStreaming();
        FTool.SetICType(TICType::it525);
        FTool.SetupComms(TCommsType::ctI2C, TCommsSpeed::csFast);
        FTool.SetDUTVoltage(3.3);
        FTool.ConfigI2C(TI2CType::noRDY, TPullUpResistors::prConnected, uint8_t(FDevice.I2CAddress().toUInt(nullptr, 16)),
                        TReadyPin::rpPin10, TI2CStopCommand::scNoStop, TI2CPolling::ipPollingByAddress);
        if (!EnterTestMode())
            return 0;
        const uint8_t d = uint8_t(address - 0x44);
        for (int attempt = 1; attempt <= 4; ++attempt) {
            std::array<uint8_t, 4> normal{}, margin{};
            WriteFuseBank0(d);
            ReadFuseBanks(normal);
            WriteVerifyFuseBanks(margin);
            if (normal == margin && normal[0] == d) {
                FDevice.SetupCT();
                return attempt;
            }
        }
        return 0;
    }
    // The "Read Address" sequence through the indirect registers.
    uint8_t ReadAddress()
    {
        if (Write({0xF0, 0x10}) || Write({0xF1}) || FTool.CommsRead(1, FData))
            return 0;
        return uint8_t((FData[0] & 0x0B) | 0x44);
    }

private:
    uint16_t Write(std::initializer_list<uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), FData.begin());
        return FTool.CommsWrite(uint8_t(bytes.size()), FData);
    }

    TTolvexHidTool &FTool;
    TKVR562Device &FDevice;
    TTvxByteArray FData{};
};

struct AddressCase {
    uint8_t address;
    uint8_t weakBits; // bank 0 bits that come out weak on their first burn
    int attempts;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << std::hex << "0x" << int(c.address) << " weak 0x" << int(c.weakBits);
}

class FuseProgramming : public ::testing::TestWithParam<AddressCase> {};

TEST_P(FuseProgramming, NewAddressAfterAPowerCycle)
{
    const AddressCase c = GetParam();
    SimLinkRig rig;
    rig.Chip().SetWeakFuseBits(0, c.weakBits);
    rig.PowerUp();
    AddressWriter writer(*rig.Tool, rig.Device);
    ASSERT_EQ(writer.ReadAddress(), 0x44);

    EXPECT_EQ(writer.WriteAddress(c.address), c.attempts);
    EXPECT_EQ(rig.Chip().FuseBank(0), c.address - 0x44);

    // Power cycle with the tool set up for the old address: nobody answers there now.
    ASSERT_EQ(rig.Device.PowerOff(), 0);
    ASSERT_EQ(rig.Device.SetupCT(), 0);
    ASSERT_EQ(rig.Device.PowerOn(), 0);
    rig.Run(300);
    EXPECT_EQ(rig.Tool->I2CRead(uint8_t(0), 1, rig.Data), 0x1203);
    rig.Device.SetI2CAddress(QString::number(c.address, 16));
    ASSERT_EQ(rig.Device.SetupCT(), 0);
    ASSERT_EQ(rig.Tool->I2CRead(uint8_t(0), 3, rig.Data), 0);
    EXPECT_EQ(rig.Data[0], SimChip::ProductNumber);
    EXPECT_EQ(writer.ReadAddress(), c.address);
}

INSTANTIATE_TEST_SUITE_P(Addresses, FuseProgramming,
                         ::testing::Values(AddressCase{0x46, 0x00, 1}, AddressCase{0x4C, 0x08, 2},
                                           AddressCase{0x4F, 0x0B, 2}));

} // namespace
} // namespace E2E
