#pragma once
// Plays a recorded session through the tool it recorded: opens and checks the file,
// attaches the recorded tool, and hands it the recorded reports at the recorded pace,
// four times faster, or as fast as the program takes them. The position moves only
// while the program streams and playback is not paused, so Start/Stop and Pause in the
// main window act on the playback too. No windows: the playback bar only calls this.

#include "session/RecordedTool.h"
#include "session/SessionReader.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QTimer;

namespace Hid {
class IDispatcher;
class VirtualController;
} // namespace Hid

namespace Session {

class Player {
public:
    enum class Speed { Recorded, Four, Fastest };

    // Reads the file. nullptr with error set when it cannot be opened or is refused.
    static std::unique_ptr<Player> Open(const QString &path, QString &error);
    ~Player();
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    // Plugs the recorded tool into the controller (which must outlive the player) and
    // starts the clock; the dispatcher runs the fastest speed's batches in turn with
    // the deliveries they make.
    void Attach(Hid::VirtualController &controller, Hid::IDispatcher &dispatcher);
    RecordedTool *Tool() const { return FTool.get(); }

    const ParsedSession &Parsed() const { return FParsed; }
    const QString &Path() const { return FPath; }
    const Header &Fields() const { return FParsed.Fields; }

    void SetSpeed(Speed speed);
    Speed GetSpeed() const { return FSpeed; }
    void SetPaused(bool paused);
    bool Paused() const { return FPaused; }
    // Moves to the first report at or after this host time.
    void Seek(uint64_t us);
    uint64_t PositionUs() const { return FPositionUs; }
    uint64_t DurationUs() const { return FParsed.EndUs; }
    size_t ReportsPlayed() const { return FNext; }
    size_t ReportCount() const { return FParsed.Reports.size(); }
    bool AtEnd() const { return FNext >= FParsed.Reports.size(); }

    // The recorded host time of the oldest streamed report sent and not yet taken: the
    // program calls TakeReportTime as each one reaches its packet handler, so what it
    // stamps (the data log) carries the recording's times.
    bool TakeReportTime(uint64_t &us);
    uint64_t LastTakenUs() const { return FLastTakenUs; }

    // Hands over what is due now; the timer and the fastest speed's chain call it.
    void Pump();

    // Playback reached the last good record: empty text for a whole file, otherwise
    // where and why reading stopped.
    std::function<void(const QString &stopReason)> OnEnd;

private:
    Player() = default;
    // Sends reports up to host time target (at most budget); false when the program
    // did not take one (it does not stream).
    bool PlayUntil(uint64_t target, int budget);
    void Reanchor();
    uint64_t WallUs() const;
    void ScheduleFast();

    QString FPath;
    QFile FFile;
    std::span<const uint8_t> FBytes;
    QByteArray FCopy; // the bytes when the file cannot be mapped
    ParsedSession FParsed;
    std::unique_ptr<RecordedTool> FTool;
    Hid::IDispatcher *FDispatcher = nullptr;
    std::unique_ptr<QTimer> FTimer;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    bool FFastPending = false;

    Speed FSpeed = Speed::Recorded;
    bool FPaused = false;
    bool FEnded = false;
    size_t FNext = 0;
    uint64_t FPositionUs = 0;
    // The wall clock and position the pace is counted from.
    uint64_t FAnchorWallUs = 0;
    uint64_t FAnchorPosUs = 0;
    bool FWasFlowing = false;
    std::deque<uint64_t> FSentTimes;
    uint64_t FLastTakenUs = 0;
};

} // namespace Session
