#pragma once
// The tool of a recorded session, attached like any tool: a simulated tool with the
// recorded identity (product, serial, firmware) and a chip that holds the recorded
// register image, on the virtual HID backend. It answers the program's commands, so
// Start, Stop and reads work as with the real tool, but its stream is the recording's:
// the player hands it each recorded report, and it sends it while the program streams.

#include "link/hid/DeviceInfo.h"
#include "session/SessionFormat.h"
#include "sim/SimTool.h"

#include <memory>

namespace Hid {
class VirtualController;
class VirtualDevice;
} // namespace Hid

namespace Session {

class RecordedTool {
public:
    // The tool leaves the bus when this object goes; the controller must outlive it.
    RecordedTool(Hid::VirtualController &controller, const Header &header);
    ~RecordedTool();
    RecordedTool(const RecordedTool &) = delete;
    RecordedTool &operator=(const RecordedTool &) = delete;

    // The name the tool list shows: the recorded product's, marked as a recording.
    QString Name() const { return FInfo.Product; }
    SimTool &Tool() { return FTool; }

    // What became of a recorded input report.
    enum class Played { Sent, Skipped, Held };
    // One recorded input report (report ID first): streamed data and chip events are sent
    // while the program streams (Held while it does not); replies to the recorded
    // program's commands are Skipped: this program gets its own.
    Played Play(const uint8_t *report, int length);
    // One report the recorded program wrote: a chip register write changes the chip as
    // it did then.
    void Replay(const uint8_t *report, int length);
    bool Streaming() const { return FTool.IsStreaming(); }

    static Hid::DeviceInfo IdentityOf(const Header &header);

private:
    Hid::DeviceInfo FInfo;
    SimTool FTool;
    std::unique_ptr<Hid::VirtualDevice> FDevice;
};

} // namespace Session
