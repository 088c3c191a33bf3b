#pragma once
// What the chip transfers need of the program's chip session, which lives above them: the
// result of the last tool operation and its report, the power check, the stop/restart
// bracket around a chip access while streaming, the tool's event mode, and the session
// flags they read or set, and whether chip writes are refused now. The streaming controller
// is the one session; it implements this.

#include "link/StreamingTypes.h"

#include <QString>
#include <cstdint>
#include <functional>

class TChipSession {
public:
    virtual ~TChipSession() = default;

    // Reports a non-zero ComRes as an error line; true when ComRes is 0.
    virtual bool HandleRes() = 0;
    // True while the chip is powered; otherwise reports "Device power is off!".
    virtual bool CheckDevicePower() = 0;
    // The bracket around a chip access while streaming; both are true when nothing had
    // to be done. The restart makes the packet handler drop the packets that follow it.
    virtual bool StopStreaming() = 0;
    virtual bool RestartStreaming() = 0;
    // The memory-map read's restart: the stream setup sent again, and the packets that
    // follow are shown, not dropped. True when nothing had to be restarted.
    virtual bool RestartStreamingDirect() = 0;
    // Switches the tool's event (polling) mode; EnStr keeps streaming in that mode.
    virtual bool SetEventMode(bool En, bool EnStr) = 0;
    // The Start button's caption ("Stop" while a session streams or is paused), and its
    // click, which stops such a session and switches the chip off.
    virtual const QString &StartCaption() const = 0;
    virtual void StartButtonClick() = 0;

    uint16_t ComRes = 0;          // result of the last tool operation (0 = success)
    bool FCTSetup = false;        // tool communication set up since the last power-off
    bool FKVR731_V11 = false;     // the chip reports software number 11 or 14
    bool FEventMode = false;      // the chip's event mode, kept by the settings transfers
    bool FLoadingSettings = false; // controls are set by code: no tracking, no block writes
    bool FGuiUpdate = false;      // a full read runs

    // One line for the message list.
    std::function<void(const QString &Text, TMessageKind Kind)> OnMessage;

    // ---- Chip writes refused (while a recorded session plays) ----
    // Why chip writes are refused now, else empty (assigned by the main window).
    std::function<QString()> ChipWriteRefusal;
    // Also shown where the write was asked for (the Settings window's error line).
    std::function<void()> OnChipWriteRefused;
    bool RefusesChipWrites() const { return ChipWriteRefusal && !ChipWriteRefusal().isEmpty(); }
    // The one guard every chip write action calls first: while writes are refused it puts
    // the reason in the message list and answers true, and the action writes nothing.
    bool ChipWriteRefused()
    {
        const QString reason = ChipWriteRefusal ? ChipWriteRefusal() : QString();
        if (reason.isEmpty())
            return false;
        if (OnMessage)
            OnMessage(reason, TMessageKind::aError);
        if (OnChipWriteRefused)
            OnChipWriteRefused();
        return true;
    }
};
