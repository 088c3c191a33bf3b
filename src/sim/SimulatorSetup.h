#pragma once
// The simulated tool as the program runs it. With KVR731_SIMULATOR=1, main() asks
// CreateProgramController for the device list's controller: the usual one (hidapi, or
// the tool socket) with one simulated LK410 and its KVR731 beside it, running in real
// time. The SimulatorSetup it hands back owns the simulated tool and the "Simulator"
// panel; the window's "Simulator" menu calls ShowPanel.
//
//     std::unique_ptr<SimulatorSetup> simulator;   // stays empty without the variable
//     auto list = std::make_unique<TTolvexDevList>(CreateProgramController(dispatcher, simulator));
//     if (simulator) { /* add the "Simulator" menu: simulator->ShowPanel() */ }
//
// The setup and the controller may be destroyed in either order. GUI thread only.

#include <memory>

class QWidget;
class SimAttachment;
class SimPanel;
class SimTool;

namespace Hid {
class IDispatcher;
class IHidController;
class VirtualController;
} // namespace Hid

class SimulatorSetup {
public:
    // True when the environment variable KVR731_SIMULATOR is "1".
    static bool Requested();

    // A virtual controller with one simulated tool plugged in, running in real time.
    explicit SimulatorSetup(Hid::IDispatcher &dispatcher);
    ~SimulatorSetup();
    SimulatorSetup(const SimulatorSetup &) = delete;
    SimulatorSetup &operator=(const SimulatorSetup &) = delete;

    // The controller for the device list: others (may be null) and the simulated tool
    // side by side, the simulated tool listed last. Call once.
    std::unique_ptr<Hid::IHidController> MergeWith(std::unique_ptr<Hid::IHidController> others);

    SimAttachment &Attachment() { return *FAttachment; }
    SimTool &Tool();
    // Opens the "Simulator" panel, or brings it to the front.
    void ShowPanel();
    // The panel once it has been opened, else nullptr.
    SimPanel *Panel() const { return FPanel.get(); }

private:
    std::shared_ptr<Hid::VirtualController> FController;
    std::unique_ptr<SimAttachment> FAttachment;
    std::unique_ptr<SimPanel> FPanel;
};

// The device list's controller for the program: hidapi or the tool socket
// (Hid::CreateHidController), merged with a simulated tool when Requested(); simulator
// then holds the simulator's setup, otherwise it is left empty.
std::unique_ptr<Hid::IHidController> CreateProgramController(Hid::IDispatcher &dispatcher,
                                                             std::unique_ptr<SimulatorSetup> &simulator);
