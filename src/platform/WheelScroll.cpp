/*
 * Turns wheel amounts into whole notches and sends them to the X server as fake clicks of button 4
 * or 5 through XTest. Open owns the display connection through TDisplay, which closes it on
 * destruction. A successful Open also clears the carried remainder.
 */
#include "platform/WheelScroll.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace Platform {

int NotchAccumulator::Add(int Amount)
{
    FRemainder += Amount;
    // Truncation towards zero keeps the sign of what is left, so a turn back first uses
    // up the carried part before it scrolls the other way.
    const int notches = FRemainder / Notch;
    // Example: adding 100 then 50 gives 150, which is one notch with 30 left over; adding -50 next
    // leaves -20 and no notch.
    FRemainder -= notches * Notch;
    return notches;
}

struct XTestScrollSink::TDisplay {
    ::Display *Handle = nullptr;
    ~TDisplay()
    {
        if (Handle)
            XCloseDisplay(Handle);
    }
};

XTestScrollSink::XTestScrollSink() = default;
XTestScrollSink::~XTestScrollSink() = default;

bool XTestScrollSink::Open(const std::string &DisplayName)
{
    FDisplay.reset();
    FError.clear();
    const char *name = DisplayName.empty() ? std::getenv("DISPLAY") : DisplayName.c_str();
    if (!name || !*name) {
        FError = "no X display";
        return false;
    }
    auto display = std::make_unique<TDisplay>();
    display->Handle = XOpenDisplay(name);
    if (!display->Handle) {
        FError = std::string("cannot open X display ") + name;
        return false;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display->Handle, &eventBase, &errorBase, &major, &minor)) {
        FError = "the X display has no XTest extension";
        // On each failure the local unique_ptr closes the half-opened connection, and FDisplay
        // stays empty from the reset at the start.
        return false;
    }
    FDisplay = std::move(display);
    FNotches.Clear();
    return true;
}

bool XTestScrollSink::IsOpen() const { return FDisplay != nullptr; }

void XTestScrollSink::Scroll(int Amount)
{
    if (!FDisplay)
        return;
    const int notches = FNotches.Add(Amount);
    if (notches == 0)
        return;
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(FDisplay->Handle, button, True, CurrentTime);
        XTestFakeButtonEvent(FDisplay->Handle, button, False, CurrentTime);
    }
    // XFlush sends the queued fake events at once instead of leaving them buffered.
    XFlush(FDisplay->Handle);
    (notches > 0 ? FUp : FDown) += std::abs(notches);
}

} // namespace Platform
