#pragma once
// The main window's side of the Settings window: the flags it shares (through the
// streaming controller), the chip transfers, and the stream setup list that the
// Settings window's options and the engineering addresses shape. It is created with the
// windows, before the Settings window, and bound to the main window
// (TMainForm::BindSettingsHost), which assigns the hooks below; the Settings window
// reaches the main window only through it.

#include "settings/ChipTransfers.h"
#include "settings/SettingsHost.h"
#include "settings/StreamSetup.h"

#include <QString>
#include <functional>
#include <memory>

class TDirectAccessBinding;
class TKVR562Device;
class TOtpAddressBinding;
class TSettingsForm;
class TStreamingController;
class TTolvexHidTool;

class TMainSettingsHost : public ISettingsHost {
public:
    TMainSettingsHost(TStreamingController &Controller, TTolvexHidTool &Tool, TKVR562Device &Device);
    ~TMainSettingsHost() override;
    TMainSettingsHost(const TMainSettingsHost &) = delete;
    TMainSettingsHost &operator=(const TMainSettingsHost &) = delete;

    // Binds the Settings window (created after this host, destroyed before it): its
    // model takes the transfers, its options the stream setup, which is built once now.
    void SetForm(TSettingsForm *Form);
    TSettingsForm *Form() const { return FForm; }

    // ---- Stream setup ----
    TStreamSetup &StreamSetup() { return FStreamSetup; }
    // The list the tool streams (for Start, Pause/Resume and the restart bracket).
    TStreamSetupList StreamSetupList() const;
    // Builds the list from the window's options and the engineering addresses (Start);
    // an address that is not hexadecimal is reported and the list is left as it was.
    bool BuildStreamSetup();
    // The same between StopStreaming and RestartStreaming ("GO!", the extra-bar boxes).
    void RebuildStreamSetup();
    // The engineering addresses the list in force was built from (the Debug page's and
    // the extra bars'), for a session recording's header.
    const TEngineeringAddresses &StreamAddresses() const { return FStreamAddresses; }
    // What the controller needs of the Setup and Engineering pages.
    TStreamingOptions StreamingOptions() const;

    // ---- Chip transfers (the decoder, the live display, calibration, settings files) ----
    TChipTransfers *Transfers() { return FTransfers.get(); }
    // The start-up and post-ATI reads: the window then shows no pending change.
    void ResetChangeState();
    bool WriteDevSettings();
    bool RequestDeviceCommand(TDeviceRequest Request);

    // ---- ISettingsHost ----
    bool LoadingSettings() const override;
    void SetLoadingSettings(bool on) override;
    bool KVR731_V11() const override;
    bool EventMode() const override;
    void SetEventMode(bool on) override;
    void AddMessage(const QString &text, bool isError) override;
    bool ApplyStreamingSetup() override;
    void VoltageComboChange() override;
    void Delta() override;
    void CommsChange() override;
    void SetBarGraphAxis(int minimum, int maximum, int increment) override;
    bool WriteBlock(const TBlockWrite &write) override;
    void ZeroWheel(const std::vector<uint8_t> &transfer) override;
    bool ReadFromDevice() override;
    bool ReadBlock(TSettingsBlock block) override;
    void PowerButtonClick() override;
    void ShowSendCommands() override;

    // ---- What belongs to the main window's other parts (each called only when assigned) ----
    // Extra bars: address texts of BarAdrEdit1/2 and the ticks of CH6Check/CH7Check.
    std::function<void(TEngineeringAddresses &Addresses)> OnGetBarAddresses;
    // The bar graph shows deltas only (FDeltaOnly).
    std::function<bool()> OnDeltaOnly;
    // The baseline view switch, the bar graph's left axis.
    std::function<void()> OnDelta;
    std::function<void(int Minimum, int Maximum, int Increment)> OnBarGraphAxis;
    // ACTIVE_CHS as read: tick CH0..CH5.
    std::function<void(uint8_t ActiveChannels)> OnActiveChannels;
    std::function<void()> OnShowSendCommands;
    // The register log window's AddCommand.
    std::function<void(uint8_t AddrLeng, uint16_t Addr, uint8_t Length, const TTvxByteArray &Data)>
        OnLogRegisterWrite;
    // FEasyShowSend: the register log window was opened from its menu item.
    std::function<bool()> IsEasyShowSend;
    // Why chip writes are refused now, else empty: the chip session's answer
    // (TChipSession::ChipWriteRefusal), set by the constructor, for the scripting interface.
    std::function<QString()> OnChipWriteRefusal;
    // A new list was built (Start, Apply, "GO!", the extra bars): which blocks it streams.
    std::function<void(const TStreamSetup &Setup)> OnStreamSetupBuilt;

private:
    TStreamOptions Options() const;
    TEngineeringAddresses Addresses() const;
    TTransferOptions TransferOptions() const;
    void UnpackPrevious(TSettingsBlock Block);
    // The chip session's guard (TChipSession::ChipWriteRefused).
    bool WriteRefused();

    TStreamingController &FController;
    TTolvexHidTool &FTool;
    TKVR562Device &FDevice;
    TSettingsForm *FForm = nullptr;
    TStreamSetup FStreamSetup;
    TEngineeringAddresses FStreamAddresses;
    std::unique_ptr<TChipTransfers> FTransfers;
    // The OTP page's address buttons and the Engineering page's register access.
    std::unique_ptr<TOtpAddressBinding> FOtpAddress;
    std::unique_ptr<TDirectAccessBinding> FDirectAccess;
};
