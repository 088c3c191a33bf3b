#pragma once
// The program as main() starts it: with KVR731_SIMULATOR=1 a simulated tool and chip
// beside the real tools, every window created in the program's order, the scripting
// interface served, and the main window shown (not in headless mode, where no window is
// shown and the same windows work unseen). SIGTERM closes the program as File > Exit
// does. Tests start the program through this class too, so they walk its own start-up.

#include <memory>

class QSocketNotifier;
class SimulatorSetup;
class TAppWindows;
class TMainForm;
class TRpcService;
class TScriptPrompts;

class TProgram {
public:
    enum class TMode { Window, Headless };

    // Needs the QApplication. Sets the program's names and icon, creates the windows,
    // serves scripts and shows the main window (Window mode).
    explicit TProgram(TMode Mode = TMode::Window);
    ~TProgram();
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;

    TMainForm &Main() const;
    // The simulated tool, when one was asked for; else nullptr.
    SimulatorSetup *Simulator() const { return FSimulator.get(); }
    // The JSON-RPC interface; ServesScripts is false when its socket could not be served
    // (the message list says why).
    TRpcService &Rpc() const { return *FRpc; }
    bool ServesScripts() const;

private:
    void WatchTermination();
    void AddSimulatorMethod();

    std::unique_ptr<TScriptPrompts> FHeadlessPrompts;
    std::unique_ptr<SimulatorSetup> FSimulator;
    std::unique_ptr<TAppWindows> FWindows;
    std::unique_ptr<TRpcService> FRpc;
    QSocketNotifier *FTermNotifier = nullptr;
};
