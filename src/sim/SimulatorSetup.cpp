/*
 * Builds the in-process simulator: a virtual controller shared between this setup and the device
 * list's composite controller, with a SimAttachment that puts the tool on that controller and runs
 * it in real time. CreateProgramController always builds the usual controller and adds the
 * simulated one only when the variable is exactly "1".
 */
#include "sim/SimulatorSetup.h"

#include "link/hid/CompositeController.h"
#include "link/hid/HidControllerFactory.h"
#include "link/hid/SharedController.h"
#include "link/hid/VirtualController.h"
#include "sim/SimAttachment.h"
#include "sim/SimPanel.h"

#include <QtGlobal>

bool SimulatorSetup::Requested()
{
    return qEnvironmentVariable("KVR731_SIMULATOR") == QLatin1String("1");
}

// FController is declared before FAttachment, so it exists when the attachment dereferences it.
SimulatorSetup::SimulatorSetup(Hid::IDispatcher &dispatcher)
    : FController(std::make_shared<Hid::VirtualController>(dispatcher))
    , FAttachment(std::make_unique<SimAttachment>(*FController))
{
    FAttachment->StartRealTime();
}

SimulatorSetup::~SimulatorSetup()
{
    // The panel works on the tool; the tool's device on the controller.
    FPanel.reset();
    FAttachment.reset();
}

std::unique_ptr<Hid::IHidController> SimulatorSetup::MergeWith(std::unique_ptr<Hid::IHidController> others)
{
    auto merged = std::make_unique<Hid::CompositeController>();
    merged->Add(std::move(others));
    // The shared pointer keeps the virtual controller alive for as long as the merged controller
    // holds it.
    merged->Add(std::make_unique<Hid::SharedController>(FController));
    return merged;
}

SimTool &SimulatorSetup::Tool()
{
    return FAttachment->Tool();
}

void SimulatorSetup::ShowPanel()
{
    // The panel is created on the first call and reused after that.
    if (!FPanel)
        FPanel = std::make_unique<SimPanel>(FAttachment->Tool());
    FPanel->show();
    FPanel->raise();
    FPanel->activateWindow();
}

std::unique_ptr<Hid::IHidController> CreateProgramController(Hid::IDispatcher &dispatcher,
                                                             std::unique_ptr<SimulatorSetup> &simulator)
{
    // An old setup is destroyed first, and the result stays empty when the variable is not set.
    simulator.reset();
    std::unique_ptr<Hid::IHidController> usual = Hid::CreateHidController(dispatcher);
    if (!SimulatorSetup::Requested())
        return usual;
    simulator = std::make_unique<SimulatorSetup>(dispatcher);
    return simulator->MergeWith(std::move(usual));
}
