#pragma once
// The simulated KVR731: its register map with power-on defaults, the sensing channels
// with a finger per channel, the Hall wheel, system flags and events, power modes,
// test mode with four one-time-programmable fuse banks and the indirect registers.
// A plain class stepped by simulated time, so every run is repeatable.

#include "sim/SimHallWheel.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class SimChip {
public:
    static constexpr uint8_t SoftwareV11 = 14;     // a version 1.1 chip
    static constexpr uint8_t SoftwareEarlier = 12; // before version 1.1
    static constexpr uint8_t ProductNumber = 65;
    static constexpr uint8_t HardwareNumber = 2;
    static constexpr uint8_t TestModeMarker = 0xA5;
    static constexpr uint8_t BaseAddress = 0x44;
    static constexpr int ChannelCount = 6;
    static constexpr int FingerChannels = 4;
    static constexpr int FuseBankCount = 4;
    static constexpr uint8_t DefaultTrim = 6;

    // Finger levels: the fraction of a quarter of the channel's base count that the
    // finger adds to its count. Proximity crosses the default proximity threshold but
    // not the touch threshold; touch crosses both.
    static constexpr double FingerNone = 0.0;
    static constexpr double FingerProximity = 0.2;
    static constexpr double FingerTouch = 1.0;

    SimChip();

    // Supply. Power-on latches the fuse banks (bank 0 gives the I2C address) and starts
    // as after a reset: defaults loaded, reset flag set, ATI busy for a while. With
    // testMode the chip wakes in test mode instead: no sensing, test registers active.
    void PowerOn(bool testMode = false);
    void PowerOff();
    bool IsPowered() const { return FPowered; }
    bool InTestMode() const { return FTestMode; }

    // The address the chip answers at while powered.
    uint8_t I2CAddress() const { return FAddress; }
    bool Answers(uint8_t address) const { return FPowered && address == FAddress; }

    // Bus access through the chip's own register pointer, which every byte moves on.
    void SetPointer(uint8_t reg) { FPointer = reg; }
    uint8_t Pointer() const { return FPointer; }
    uint8_t ReadNext();
    void WriteNext(uint8_t value);
    // The same rules without moving the pointer (panel, streaming, tests).
    uint8_t ReadRegister(uint8_t reg) const;
    void WriteRegister(uint8_t reg, uint8_t value);

    // Simulated time. Returns the number of conversions (fresh samples) made.
    int Advance(int ms);
    // Milliseconds between conversions in the present power mode; 0 while halted,
    // powered off or in test mode.
    int ReportPeriodMs() const;
    // "Event Mode": the chip reports a conversion only when it carries an event.
    bool EventMode() const;
    bool LastConversionHadEvents() const { return FRegs[0x11] != 0; }
    bool AtiBusy() const { return FAtiRemainingMs > 0; }
    uint8_t PowerMode() const { return (FRegs[0x10] >> 3) & 3; }

    // Controls.
    // Software number of the chip on the board (14 or 12); it shows at the next power-on.
    void SetSoftwareNumber(uint8_t number);
    // A chip whose configuration registers start as these (address, value) pairs, as a
    // recorded session's chip did: every power-on and reset loads them over the
    // defaults, and they take effect at once.
    void SetStartImage(std::vector<std::pair<uint8_t, uint8_t>> image);
    uint8_t SoftwareNumber() const { return FBoardSoftware; }
    bool IsV11() const { return FSoftware == 11 || FSoftware == SoftwareV11; }
    // A finger at one of the levels above; it lifts a finger of a chosen strength.
    void SetFinger(int channel, double level);
    double Finger(int channel) const;
    // A finger of a chosen strength: it takes that many counts off the channel once it has
    // settled (0 lifts it). Replaces a finger set by level.
    void SetFingerStrength(int channel, double counts);
    double FingerStrength(int channel) const;
    SimHallWheel &Wheel() { return FWheel; }
    const SimHallWheel &Wheel() const { return FWheel; }
    // Count noise, uniform over this peak-to-peak width in counts (0 for none), added to
    // every channel's count, and the angle jitter that goes with it.
    void SetNoisePeakToPeak(double counts) { FNoisePeakToPeak = counts < 0 ? 0.0 : counts; }
    double NoisePeakToPeak() const { return FNoisePeakToPeak; }
    void SetAtiDurationMs(int ms) { FAtiDurationMs = ms < 1 ? 1 : ms; }

    // Fuse banks as delivered from the factory (bank 0: address bits, bank 3: trim).
    // Unlike burning, this may clear bits: it stands for a different chip on the board.
    void SetFactoryFuse(int bank, uint8_t value);
    uint8_t FuseBank(int bank) const;
    // Fault: these bits come out weak on their next burn, reading burnt normally but not
    // at the margin, until they are burnt again.
    void SetWeakFuseBits(int bank, uint8_t mask);
    // Fault: every margin read of the bank comes out with these bits flipped, however
    // often the bank is burnt (0 clears the fault).
    void SetMarginReadFault(int bank, uint8_t mask);
    uint8_t MarginReadFault(int bank) const { return bank >= 0 && bank < FuseBankCount ? FMarginFault[bank] : 0; }
    uint8_t TrimValue() const { return FLatched[3] & 0x0F; }
    // The tool's fuse-burn pulse: programs the data-in byte into the bank the fuse
    // control register has armed (test mode only).
    void FuseBurnPulse();
    // Burn pulses that reached the chip while it was powered, armed or not; every one
    // of them could have burnt whatever the data-in register held.
    int FuseBurnPulses() const { return FBurnPulses; }
    uint8_t FuseDataIn() const { return FFuseDataIn; }

private:
    // One conversion: counts, LTAs, proximity/touch, wheel, events, power mode, flags.
    void Convert();
    void LoadDefaults();
    void StartAti();
    void FinishAti();
    void SoftReset();
    void WriteSystemSettings(uint8_t value);
    void WriteTestRegister(uint8_t reg, uint8_t value);
    bool RegisterExists(uint8_t reg) const;
    double TrimCoefficient(int pair) const;
    double NoiseSample(double peak);
    void UpdateChannels(double dtMs);
    uint8_t UpdateProxTouch(double dtMs);
    bool UpdateWheel();
    bool UpdatePowerMode(double dtMs, bool active);
    void Put16(uint8_t reg, unsigned value);

    std::array<uint8_t, 256> FRegs{};
    std::vector<std::pair<uint8_t, uint8_t>> FStartImage;
    std::array<uint8_t, 256> FInternal{};
    std::array<uint8_t, FuseBankCount> FFuse{};
    std::array<uint8_t, FuseBankCount> FWeak{};
    std::array<uint8_t, FuseBankCount> FWeakPending{};
    std::array<uint8_t, FuseBankCount> FMarginFault{};
    std::array<uint8_t, FuseBankCount> FLatched{};

    bool FPowered = false;
    bool FTestMode = false;
    uint8_t FAddress = BaseAddress;
    uint8_t FPointer = 0;
    uint8_t FSoftware = SoftwareV11;
    uint8_t FBoardSoftware = SoftwareV11;

    // Test-mode fuse access: control byte, latched data out, data in, burn stage.
    uint8_t FFuseControl = 0;
    uint8_t FFuseLatch = 0;
    uint8_t FFuseDataIn = 0;
    int FBurnStage = 0;
    int FBurnPulses = 0;

    int FAtiDurationMs = 150;
    int FAtiRemainingMs = 0;
    int FMsToConversion = 0;
    bool FPendingSystemEvent = false;
    double FIdleMs = 0.0;
    uint8_t FModeNow = 0;
    unsigned FConversions = 0;

    std::array<double, ChannelCount> FCount{};
    std::array<double, FingerChannels> FUiCount{};
    std::array<double, FingerChannels> FUiLta{};
    std::array<double, FingerChannels> FHaltMs{};
    std::array<double, ChannelCount> FBase{};
    std::array<double, FingerChannels> FFingerLevel{};
    std::array<double, FingerChannels> FFingerCounts{}; // chosen strength; 0: by level
    std::array<double, FingerChannels> FFingerNow{};

    SimHallWheel FWheel;
    double FWheelOut = 0.0;
    double FWheelFiltered = 0.0;
    bool FWheelSeen = false;
    uint8_t FInterval = 0;

    double FNoisePeakToPeak = 2.0;
    uint32_t FSeed = 0x731u;
};
