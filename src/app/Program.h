#pragma once
// The program as main() starts it: with KVR731_SIMULATOR=1 a simulated tool and chip
// beside the real tools, every window created in the program's order, the main window
// shown. Tests start the program through this class too, so they walk its own start-up.

#include <memory>

class SimulatorSetup;
class TAppWindows;
class TMainForm;

class TProgram {
public:
    // Needs the QApplication. Sets the program's names and icon, creates the windows and
    // shows the main window.
    TProgram();
    ~TProgram();
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;

    TMainForm &Main() const;
    // The simulated tool, when one was asked for; else nullptr.
    SimulatorSetup *Simulator() const { return FSimulator.get(); }

private:
    std::unique_ptr<SimulatorSetup> FSimulator;
    std::unique_ptr<TAppWindows> FWindows;
};
