/*
 * Builds every window once, in an order where what each one needs already exists, and publishes
 * each through a global pointer next to the owning unique_ptr. Callbacks between windows read
 * those globals when they run, not when they are wired. The destructor undoes the construction in
 * reverse. Each link, settings host to form and main window to scope, is broken before the window
 * on its far side is destroyed.
 */
#include "app/AppWindows.h"

#include "app/MainSettingsHost.h"
#include "app/MainUnit.h"
#include "stream/StreamingController.h"
#include "scope/ScopeUnit.h"
#include "app/SettingsUnit.h"
#include "update/WebUpdaterUnit.h"
#include "wheel/WheelUnit.h"
#include "dialogs/AboutDialogUnit.h"
#include "dialogs/HintTipsUnit.h"
#include "dialogs/StartupUnit.h"
#include "link/ui/CtSetupUnit.h"
#include "link/ui/EasyShowSendUnit.h"
#include "link/ui/SendCommandsUnit.h"

TSettingsForm *SettingsForm = nullptr;

// The global is set only after construction ends, so code run inside the constructor still sees it
// unset.
template <typename T>
static void Create(std::unique_ptr<T> &holder, T *&global)
{
    holder = std::make_unique<T>();
    global = holder.get();
}

TAppWindows::TAppWindows()
{
    Create(FMainForm, MainForm);
    Create(FScopeForm, ScopeForm);
    MainForm->BindScope(*ScopeForm);
    Create(FSendCommands, SendCommands);
    SendCommands->IniFilePath = MainForm->IniFilePath;
    Create(FAboutDialog, AboutDialog);
    Create(FHintTipsForm, HintTipsForm);
    // These read MainForm when called, so they follow the global rather than a pointer captured
    // now.
    HintTipsForm->OnGetShowTips = [] { return MainForm->FShowTips; };
    HintTipsForm->OnSetShowTips = [](bool showTips) { MainForm->FShowTips = showTips; };
    Create(FEasyShowSendForm, EasyShowSendForm);
    EasyShowSendForm->OnClosed = [] { MainForm->FEasyShowSend = false; };
    Create(FStartupForm, StartupForm);
    // The Settings window reaches the main window through its host, which must exist first.
    FSettingsHost = std::make_unique<TMainSettingsHost>(*MainForm->Streaming, *MainForm->TolvexHidTool1,
                                                        *MainForm->KVR562Device1);
    FSettingsForm = std::make_unique<TSettingsForm>(*FSettingsHost, MainForm->IniFilePath);
    SettingsForm = FSettingsForm.get();
    // Host and form point at each other; the form needs the host when it is built, so the host
    // learns of its form afterwards.
    FSettingsHost->SetForm(SettingsForm);
    MainForm->BindSettingsHost(*FSettingsHost);
    MainForm->BindDataLog(*SettingsForm);
    FCtSetupForm = std::make_unique<TCtSetupForm>(*MainForm->TolvexHidTool1, MainForm->Streaming->Serials);
    CtSetupForm = FCtSetupForm.get();
    MainForm->BindToolSetup();
    Create(FWebUpdaterDialog, WebUpdaterDialog);
    Create(FWheelForm, WheelForm);
    MainForm->BindWheelForm(*WheelForm);
}

// The window is destroyed while its global still points at it; the global is cleared only after.
template <typename T>
static void Destroy(std::unique_ptr<T> &holder, T *&global)
{
    holder.reset();
    global = nullptr;
}

TAppWindows::~TAppWindows()
{
    Destroy(FWheelForm, WheelForm);
    Destroy(FWebUpdaterDialog, WebUpdaterDialog);
    Destroy(FCtSetupForm, CtSetupForm);
    // The host loses its form first, so nothing reaches the Settings window through the host while
    // it is being destroyed.
    FSettingsHost->SetForm(nullptr);
    Destroy(FSettingsForm, SettingsForm);
    Destroy(FStartupForm, StartupForm);
    Destroy(FEasyShowSendForm, EasyShowSendForm);
    Destroy(FHintTipsForm, HintTipsForm);
    Destroy(FAboutDialog, AboutDialog);
    Destroy(FSendCommands, SendCommands);
    // The main window drops its link to the scope window before that window is destroyed.
    MainForm->UnbindScope();
    Destroy(FScopeForm, ScopeForm);
    // The host works on the main window's controller; it goes just before the window.
    FSettingsHost.reset();
    Destroy(FMainForm, MainForm);
}
