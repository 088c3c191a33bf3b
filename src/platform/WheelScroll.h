#pragma once
// Synthesized mouse-wheel input: turning the evaluation wheel scrolls whatever window has
// the focus. Amounts are in wheel units, 120 to a notch, positive away from the user
// (scrolling up), as the wheel modes produce them.

#include <memory>
#include <string>

namespace Platform {

class IScrollSink {
public:
    virtual ~IScrollSink() = default;
    // One wheel movement of Amount units (±100, ±50, ±3 ...).
    virtual void Scroll(int Amount) = 0;
};

// Whole notches out of a stream of amounts: what is left over is kept for the next
// amount, so fine steps add up to a notch instead of being lost or rounded up.
class NotchAccumulator {
public:
    static constexpr int Notch = 120;
    // Adds Amount and returns the whole notches now due (positive up), keeping the rest.
    int Add(int Amount);
    int Remainder() const { return FRemainder; }
    void Clear() { FRemainder = 0; }

private:
    int FRemainder = 0;
};

// The X11 server's wheel, through the XTest extension: each notch is one press and
// release of button 4 (up) or 5 (down). Open() fails on a display without XTest or when
// there is no X display at all (a Wayland session without Xwayland, a console).
class XTestScrollSink final : public IScrollSink {
public:
    XTestScrollSink();
    ~XTestScrollSink() override;
    XTestScrollSink(const XTestScrollSink &) = delete;
    XTestScrollSink &operator=(const XTestScrollSink &) = delete;

    // Connects to the X display named (empty: $DISPLAY). False, with the reason in
    // Error(), when scrolling other windows is not possible.
    bool Open(const std::string &DisplayName = {});
    bool IsOpen() const;
    const std::string &Error() const { return FError; }

    void Scroll(int Amount) override;
    // Button presses sent so far: up (button 4) and down (button 5).
    int NotchesUp() const { return FUp; }
    int NotchesDown() const { return FDown; }

private:
    struct TDisplay;
    std::unique_ptr<TDisplay> FDisplay;
    NotchAccumulator FNotches;
    std::string FError;
    int FUp = 0;
    int FDown = 0;
};

} // namespace Platform
