#pragma once
// The program's windows. All are created at start, the main window first (the others
// refer to it while they are created), and live until the program ends; they are
// destroyed in the reverse order, so the main window goes last and a requested reset
// of the app-state file comes after every window has saved its section.

#include <memory>

class TMainForm;
class TScopeForm;
class TSendCommands;
class TAboutDialog;
class THintTipsForm;
class TStartupForm;
class TEasyShowSendForm;
class TMainSettingsHost;
class TSettingsForm;
class TCtSetupForm;
class TWebUpdaterDialog;
class TWheelForm;

class TAppWindows {
public:
    TAppWindows();
    ~TAppWindows();
    TAppWindows(const TAppWindows &) = delete;
    TAppWindows &operator=(const TAppWindows &) = delete;

    TMainForm &Main() const { return *FMainForm; }

private:
    std::unique_ptr<TMainForm> FMainForm;
    std::unique_ptr<TScopeForm> FScopeForm;
    std::unique_ptr<TSendCommands> FSendCommands;
    std::unique_ptr<TAboutDialog> FAboutDialog;
    std::unique_ptr<THintTipsForm> FHintTipsForm;
    std::unique_ptr<TEasyShowSendForm> FEasyShowSendForm;
    std::unique_ptr<TStartupForm> FStartupForm;
    std::unique_ptr<TMainSettingsHost> FSettingsHost;
    std::unique_ptr<TSettingsForm> FSettingsForm;
    std::unique_ptr<TCtSetupForm> FCtSetupForm;
    std::unique_ptr<TWebUpdaterDialog> FWebUpdaterDialog;
    std::unique_ptr<TWheelForm> FWheelForm;
};
