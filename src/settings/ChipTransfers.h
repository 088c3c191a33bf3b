#pragma once
// Moves the settings model between the program and the chip, and applies the Setup
// page's voltage and comms settings to the tool. Every chip access checks the power and
// reports tool results through the chip session (HandleRes, CheckDevicePower),
// and reads run between its StopStreaming and RestartStreaming. No widgets: the window
// shows what a read brought through the hooks.

#include "link/LinkTypes.h"
#include "link/StreamingTypes.h"
#include "settings/BlockWrites.h"
#include "settings/ChipSession.h"
#include "settings/SettingsModel.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TKVR562Device;
class TTolvexHidTool;

// The Setup page's settings the voltage and comms operations follow.
struct TTransferOptions {
    bool Voltage2V = false;       // "Voltage Select:" is "2.0 V"
    bool PullUpsEnabled = false;  // "I2C Pullup Resistors" is "Enabled"
    TCommsChoice Comms = TCommsChoice::ccRdyActiveLow;
};

// The one-shot chip commands a device write carries as bits of 0xD0.
enum class TDeviceRequest { drRedoATI, drReseed, drAckReset, drSoftReset };

class TChipTransfers {
public:
    TChipTransfers(TChipSession &Controller, TTolvexHidTool &Tool, TKVR562Device &Device,
                   TSettingsModel &Model);

    // Full read of every block into the model's previous arrays and the window.
    bool ReadFromDevice();
    // One block into its previous array and the window (the "Read All" buttons).
    bool ReadBlock(TSettingsBlock Block);
    bool ReadAllPXSSetup() { return ReadBlock(TSettingsBlock::sbPxsSetup); }
    bool ReadAllPXSUISetup() { return ReadBlock(TSettingsBlock::sbPxsUI); }
    bool ReadAllSarUISetup() { return ReadBlock(TSettingsBlock::sbSarUI); }
    bool ReadAllHallSettings() { return ReadBlock(TSettingsBlock::sbHall); }
    bool ReadAllDevSettings() { return ReadBlock(TSettingsBlock::sbDevice); }
    bool ReadAllRRTSettings() { return ReadBlock(TSettingsBlock::sbTiming); }

    // A block's transfers as the window built them, each success reported with the
    // block's message; the device write adds the pending command bits and stops at a
    // failed 0xD0. False when the chip is off or a transfer failed (reported), so Apply
    // keeps the block pending; true without writing while settings load. The stream is
    // stopped around the transfers.
    bool WriteBlock(const TBlockWrite &Write);
    // The same from the model's current arrays.
    bool WritePxsSensorSetup() { return WriteFromModel(TSettingsBlock::sbPxsSetup); }
    bool WritePxsUISetup() { return WriteFromModel(TSettingsBlock::sbPxsUI); }
    bool WriteSarUISetup() { return WriteFromModel(TSettingsBlock::sbSarUI); }
    bool WriteHallSettings() { return WriteFromModel(TSettingsBlock::sbHall); }
    bool WriteRRTSettings() { return WriteFromModel(TSettingsBlock::sbTiming); }
    bool WriteDevSettings() { return WriteFromModel(TSettingsBlock::sbDevice); }
    // The calibrated phase values (PhaDelFinalSin, PhaDelFinalCos) to 0x79 and 0x7A.
    bool WriteHallSinCos();
    // Sets the command's request flag and runs the device write.
    bool RequestDeviceCommand(TDeviceRequest Request);

    // "Zero Wheel": the one write the window built; only ComRes learns how it went.
    void ZeroWheel(const std::vector<uint8_t> &Transfer);
    // The Setup page's voltage and comms settings to the tool.
    void VoltageComboChange();
    void CommsChange();

    // One-shot command requests for the next device write. The write clears all but
    // FAckReset, which the live view clears once the chip's reset indication is gone.
    bool FRedoATI = false;
    bool FReseed = false;
    bool FAckReset = false;
    bool FSoftReset = false;
    // Calibrated phase values.
    float PhaDelFinalSin = 0;
    float PhaDelFinalCos = 0;

    // ---- Hooks (each is called only when assigned) ----
    // Show the block's previous array in the window's controls.
    std::function<void(TSettingsBlock Block)> OnUnpack;
    // ACTIVE_CHS as read: the main window ticks CH0..CH5 from bits 0..5.
    std::function<void(uint8_t ActiveChannels)> OnActiveChannels;
    // The customer channel panels follow the engineering ones.
    std::function<void()> OnLinkEngToCh;
    // The device page's "Mode" is "Event Mode".
    std::function<bool()> OnEventModeChosen;
    std::function<TTransferOptions()> OnGetOptions;
    // The register log window's AddCommand.
    std::function<void(uint8_t AddrLeng, uint16_t Addr, uint8_t Length, const TTvxByteArray &Data)>
        OnLogRegisterWrite;

private:
    bool WriteFromModel(TSettingsBlock Block);
    bool WriteRegisters(const TBlockWrite &Write);
    bool WriteDevice(const TBlockWrite &Write);
    // Reads Length bytes from Address into FData (cleared first); stores ComRes, runs HandleRes.
    bool Read(uint8_t Address, int Length);
    // CommsWrite of Bytes (start register first); stores ComRes, runs HandleRes.
    bool Write(const std::vector<uint8_t> &Bytes);
    uint16_t SendWrite(const std::vector<uint8_t> &Bytes);
    // Takes the bytes of the last read as the block's previous array and shows them.
    void TakeRead(TSettingsBlock Block, int Offset = 0);
    bool Guard(uint16_t Res);
    void Info(const QString &Text);
    TTransferOptions Options() const;
    // SetupCT; with "2.0 V" chosen also the tool's 2.0 V supply.
    void SetupToolForChip(const TTransferOptions &Options);

    TChipSession &FController;
    TTolvexHidTool &FTool;
    TKVR562Device &FDevice;
    TSettingsModel &FModel;
    // Transfer buffer; kept so no exchange allocates one.
    TTvxByteArray FData{};
};
