#pragma once
// Tools on the fake HID layer that answer the setup window's commands (firmware version
// with build and release, tool ID, LED, DFU), a device list and command component on a
// fake clock, and a TCtSetupLogic whose events are recorded. Tools are attached with Add
// before Start; later arrivals go through Plug, which raises the device change.

#include "link/FakeHid.h"
#include "link/TolvexDevList.h"
#include "link/TolvexHIDTool.h"
#include "link/ui/CtSetupLogic.h"
#include "link/ui/QtPrint.h"
#include "link/RememberedSerials.h"
#include "platform/Clock.h"

#include <QTemporaryDir>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct FakeToolDesc {
    uint16_t Pid = 0x0108;
    QString Name = QStringLiteral("LK410");
    QString Serial = QStringLiteral("S1");
    uint16_t Version = 0x0106;
    uint8_t Build = 20;
    uint8_t Release = 0x0B;
    uint8_t ID = 0;
    bool FailVersion = false;
};

struct SentCommand {
    FakeHid::FakeDevice *Device;
    uint8_t Code;
    uint8_t FirstParam;
};

// minver.ini as the updater ships it.
inline TMinVer ShippedMinVer()
{
    TMinVer m;
    m.LK410 = 0x0106;
    m.LK410A = 0x0100010B;
    m.LK410N = 0x0106140B;
    m.RM300 = 0x0127;
    m.RM300N = 0x0127020A;
    return m;
}

class CtSetupRig {
public:
    CtSetupRig()
    {
        Platform::SetClock(&Clock);
        auto controller = std::make_unique<FakeHid::FakeController>();
        Hid = controller.get();
        FController = std::move(controller);
        Serials.SetIniFilePath(Dir.filePath(QStringLiteral("TolvexKVR731.ini")));
    }
    ~CtSetupRig()
    {
        Logic.reset();
        Tool.reset();
        List.reset();
        Platform::SetClock(nullptr);
    }
    CtSetupRig(const CtSetupRig &) = delete;
    CtSetupRig &operator=(const CtSetupRig &) = delete;

    FakeHid::FakeDevice *Add(const FakeToolDesc &desc)
    {
        FakeHid::FakeDevice *d = Hid->Add(0x2150, desc.Pid, desc.Name, desc.Serial);
        Answer(d, desc);
        return d;
    }
    // Attach and announce, as a tool coming back does.
    FakeHid::FakeDevice *Plug(const FakeToolDesc &desc)
    {
        FakeHid::FakeDevice *d = Add(desc);
        Hid->RaiseArrival();
        Hid->RaiseChange();
        return d;
    }
    void Unplug(FakeHid::FakeDevice *d) { Hid->Unplug(d); }

    // Build list, component and logic over the tools added so far; the list is shown.
    void Start(const TMinVer &minVer = ShippedMinVer(), bool installed = true)
    {
        List = std::make_unique<TTolvexDevList>(std::move(FController));
        List->Activate();
        Tool = std::make_unique<TTolvexHidTool>();
        Tool->SetTolvexDevList(List.get());
        Logic = std::make_unique<TCtSetupLogic>(*Tool, Serials);
        Logic->ProgramFolder = Dir.filePath(QStringLiteral("program"));
        Logic->SetUpdater(UpdaterPath(), installed, minVer);
        Bind(*Logic);
        // The main window's part of a tool change, as far as the window is concerned.
        List->OnDeviceChange = [this](QObject *, bool) {
            if (List->HidDevices().Count == 0)
                Logic->ClearList();
            Logic->DevicesChanged();
        };
        Logic->UpdateList();
    }

    void Bind(TCtSetupLogic &logic)
    {
        logic.OnToolLabel = [this](const TCtLabelStyle &s) { Labels.push_back(s); };
        logic.OnStartPauseEnabled = [this](bool on) { StartPause.push_back(on); };
        logic.OnShowWindow = [this] { ++ShowWindowCalls; };
        logic.OnMessage = [this](const QString &text, bool error) { Messages.emplace_back(text, error); };
        logic.OnStopStreaming = [this] { ++StopStreamingCalls; };
        logic.OnPrompt = [this](TCtPrompt kind, const QString &text) {
            Prompts.emplace_back(kind, text);
            if (Answers.empty())
                return false;
            const bool a = Answers.front();
            Answers.pop_front();
            return a;
        };
        logic.OnOpenFirmwareFile = [this] { return ChosenFile; };
        if (RealProcesses)
            return; // the logic starts and watches the updater itself
        logic.OnStartProcess = [this](const QString &program, const QStringList &args) {
            Processes.emplace_back(program, args);
            return ProcessStarts;
        };
    }

    QString UpdaterPath() const { return RealProcesses ? RealUpdaterPath : Dir.filePath(QStringLiteral("updater")); }
    QString UpdaterProgram() const { return UpdaterPath() + QStringLiteral("/Tolvex DfuWriter"); }

    // Commands with this code written so far (to any tool).
    std::vector<SentCommand> Sent(uint8_t code) const
    {
        std::vector<SentCommand> out;
        for (const SentCommand &c : Commands)
            if (c.Code == code)
                out.push_back(c);
        return out;
    }
    std::vector<QString> MessageTexts() const
    {
        std::vector<QString> out;
        for (const auto &m : Messages)
            out.push_back(m.first);
        return out;
    }

    Platform::FakeClock Clock;
    QTemporaryDir Dir;
    FakeHid::FakeController *Hid = nullptr;
    TRememberedSerials Serials;
    std::unique_ptr<TTolvexDevList> List;
    std::unique_ptr<TTolvexHidTool> Tool;
    std::unique_ptr<TCtSetupLogic> Logic;

    std::vector<SentCommand> Commands;
    std::vector<TCtLabelStyle> Labels;
    std::vector<bool> StartPause;
    std::vector<std::pair<QString, bool>> Messages;
    std::vector<std::pair<TCtPrompt, QString>> Prompts;
    std::deque<bool> Answers;
    std::vector<std::pair<QString, QStringList>> Processes;
    bool ProcessStarts = true;
    // Set before Start: the updater really runs, from UpdaterPath.
    bool RealProcesses = false;
    QString RealUpdaterPath;
    QString ChosenFile;
    int ShowWindowCalls = 0;
    int StopStreamingCalls = 0;

private:
    void Answer(FakeHid::FakeDevice *d, const FakeToolDesc &desc)
    {
        auto state = std::make_shared<FakeToolDesc>(desc);
        d->Replier = [this, d, state](const FakeHid::Report &w) {
            const uint8_t code = w[2];
            Commands.push_back({d, code, w.size() > 4 ? w[4] : uint8_t{0}});
            if (code == 0x09 && state->FailVersion)
                return std::vector<FakeHid::Report>{d->MakeReply(w[1], 0xE, 0, {0x09, 0x01})};
            if (code == 0x08)
                state->ID = w[4];
            if (code == 0x09)
                return std::vector<FakeHid::Report>{
                    d->MakeReply(w[1], 0x0, state->ID,
                                 {0, 0, static_cast<uint8_t>(state->Version >> 8),
                                  static_cast<uint8_t>(state->Version & 0xFF), state->Build, state->Release})};
            return std::vector<FakeHid::Report>{d->MakeReply(w[1], 0x0, state->ID)};
        };
    }

    std::unique_ptr<FakeHid::FakeController> FController;
};
