/*
 * Open maps the session file, or reads it into memory when mapping fails, and parses it once;
 * later reads decode records with Reader::At at the offsets Parse listed. Attach creates the
 * recorded tool and a precise 2 ms timer whose ticks call Pump. Pump sends records until the
 * position reaches a target counted from the last anchor at the chosen speed, or, at the fastest
 * speed, in batches chained through the dispatcher. Host times of sent input reports queue for
 * TakeReportTime, and OnEnd fires when the last listed record has been handed over.
 */
#include "session/SessionPlayer.h"

#include "link/hid/HidBackend.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

namespace Session {

namespace {

// Reports per turn of the event loop at the fastest speed: far below what the link's
// delivery queue holds, so nothing is overwritten before the program has taken it.
constexpr int FastBatch = 256;
// At the recorded pace, a turn that comes late catches up this much at most.
constexpr int TimedBatch = 2048;
// Timer period in milliseconds; at the timed speeds each tick sends every report that became due
// since the previous tick, up to TimedBatch of them.
constexpr int TimerMs = 2;

} // namespace

std::unique_ptr<Player> Player::Open(const QString &path, QString &error)
{
    std::unique_ptr<Player> player(new Player);
    player->FPath = path;
    player->FFile.setFileName(path);
    if (!player->FFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Could not open the session file %1: %2").arg(path, player->FFile.errorString());
        return nullptr;
    }
    const qint64 size = player->FFile.size();
    if (size > 0) {
        // Qt drops a file's mappings when the file closes, so the QFile member stays open while
        // FBytes points into the mapping.
        if (uchar *mapped = player->FFile.map(0, size)) {
            player->FBytes = {mapped, size_t(size)};
        } else {
            // FCopy then owns the bytes that FBytes points at, so it must not change while the
            // player lives.
            player->FCopy = player->FFile.readAll();
            player->FBytes = {reinterpret_cast<const uint8_t *>(player->FCopy.constData()), size_t(player->FCopy.size())};
        }
    }
    player->FParsed = Reader::Parse(player->FBytes);
    if (player->FParsed.Refused()) {
        error = QStringLiteral("%1: %2").arg(path, player->FParsed.Refusal);
        return nullptr;
    }
    return player;
}

Player::~Player()
{
    *FAlive = false;
    // The timer goes before the tool so no tick reaches Pump with a destroyed tool; a queued fast
    // batch holds only a weak_ptr to FAlive and returns without touching the player once it is
    // gone.
    FTimer.reset();
    FTool.reset();
}

void Player::Attach(Hid::VirtualController &controller, Hid::IDispatcher &dispatcher)
{
    FDispatcher = &dispatcher;
    FTool = std::make_unique<RecordedTool>(controller, FParsed.Fields);
    FTimer = std::make_unique<QTimer>();
    FTimer->setTimerType(Qt::PreciseTimer);
    FTimer->setInterval(TimerMs);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Pump(); });
    FTimer->start();
}

uint64_t Player::WallUs() const
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Speed changes, pauses, seeks and resumptions count the pace from here, so a new factor never
// applies to time that passed before it.
void Player::Reanchor()
{
    FAnchorWallUs = WallUs();
    FAnchorPosUs = FPositionUs;
}

void Player::SetSpeed(Speed speed)
{
    FSpeed = speed;
    Reanchor();
}

void Player::SetPaused(bool paused)
{
    FPaused = paused;
    Reanchor();
}

void Player::Seek(uint64_t us)
{
    const auto &reports = FParsed.Reports;
    // Binary search over times that Parse keeps in order. With reports at 0, 10 and 20 us,
    // Seek(15) gives FNext 2 and position 20, and Seek(25) gives the end and EndUs.
    const auto it = std::partition_point(reports.begin(), reports.end(),
                                         [&](uint64_t offset) { return Reader::At(FBytes, offset).HostUs < us; });
    FNext = size_t(it - reports.begin());
    FPositionUs = AtEnd() ? FParsed.EndUs : Reader::At(FBytes, *it).HostUs;
    // Clearing FEnded lets playback run again after the end, and OnEnd fires again when it next
    // gets there.
    FEnded = false;
    Reanchor();
}

bool Player::TakeReportTime(uint64_t &us)
{
    if (FSentTimes.empty())
        return false;
    us = FLastTakenUs = FSentTimes.front();
    FSentTimes.pop_front();
    return true;
}

bool Player::PlayUntil(uint64_t target, int budget)
{
    const auto &reports = FParsed.Reports;
    while (FNext < reports.size() && budget-- > 0) {
        const ReportRecord record = Reader::At(FBytes, reports[FNext]);
        if (record.HostUs > target)
            return true;
        if (record.Type == RecordType::Input) {
            const RecordedTool::Played played = FTool->Play(record.Report, record.Length);
            // A held report leaves FNext on it, so the next Pump offers it again.
            if (played == RecordedTool::Played::Held)
                return false;
            if (played == RecordedTool::Played::Sent)
                FSentTimes.push_back(record.HostUs);
        } else {
            FTool->Replay(record.Report, record.Length);
        }
        FPositionUs = record.HostUs;
        ++FNext;
    }
    return true;
}

void Player::ScheduleFast()
{
    if (FFastPending || !FDispatcher)
        return;
    FFastPending = true;
    FDispatcher->Post([this, alive = std::weak_ptr<bool>(FAlive)] {
        if (alive.expired())
            return;
        FFastPending = false;
        Pump();
    });
}

void Player::Pump()
{
    if (!FTool || FEnded)
        return;
    if (FPaused || !FTool->Streaming()) {
        FWasFlowing = false;
        return;
    }
    // Resuming after a pause or a stopped stream re-anchors, so the time spent stopped is not
    // played all at once.
    if (!FWasFlowing) {
        Reanchor();
        FWasFlowing = true;
    }
    if (FSpeed == Speed::Fastest) {
        // The chain goes on only while nothing was held and reports remain; after a held report
        // the timer's next tick resumes.
        if (PlayUntil(std::numeric_limits<uint64_t>::max(), FastBatch) && !AtEnd())
            ScheduleFast();
    } else {
        const uint64_t factor = FSpeed == Speed::Four ? 4 : 1;
        // Example: anchored at 1,000,000 us, with 500,000 us of wall time elapsed at Four, the
        // target is 3,000,000 us. After a late tick, whatever lies past TimedBatch follows on
        // later ticks.
        PlayUntil(FAnchorPosUs + (WallUs() - FAnchorWallUs) * factor, TimedBatch);
    }
    if (AtEnd()) {
        FEnded = true;
        // EndUs is the End record's time when there is one, which can lie after the last report.
        FPositionUs = FParsed.EndUs;
        if (OnEnd)
            OnEnd(FParsed.Whole ? QString() : FParsed.StopReason);
    }
}

} // namespace Session
