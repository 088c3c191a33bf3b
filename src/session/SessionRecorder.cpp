/*
 * Each report is stamped with NowUs minus the start time and handed to the Writer, which owns the
 * file. Active is the writer's open state, so a failed write ends the recording with no call from
 * here.
 */
#include "session/SessionRecorder.h"

#include "Version.h"

#include <QDateTime>

#include <chrono>
#include <cstring>

namespace Session {

Recorder::Recorder()
    : NowUs([] {
        return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    })
{
}

QString Recorder::Start(const QString &path, Header header)
{
    if (Active())
        Stop();
    header.Fields[QStringLiteral("program.version")] = QStringLiteral(KVR731_VERSION_TEXT);
    header.Fields[QStringLiteral("recorded.start")] =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    FStartUs = NowUs();
    if (!FWriter.Open(path, header))
        return FWriter.ErrorText();
    return {};
}

QString Recorder::Stop()
{
    if (!Active())
        return {};
    return FWriter.Close(ElapsedUs()) ? QString() : FWriter.ErrorText();
}

uint64_t Recorder::ElapsedUs() const
{
    return Active() ? NowUs() - FStartUs : 0;
}

// By the time a write fails the writer has already closed the file, so OnFailed is the only notice
// that the recording ended.
void Recorder::Written(bool ok)
{
    if (!ok && OnFailed)
        OnFailed(FWriter.ErrorText());
}

void Recorder::Input(uint8_t reportId, const uint8_t *data, int size)
{
    // Reports too long to fit in FReport with their ID (more than MaxReport minus one data bytes)
    // are dropped without ending the recording.
    if (!Active() || !data || size < 0 || size + 1 > int(FReport.size()))
        return;
    FReport[0] = reportId;
    std::memcpy(FReport.data() + 1, data, size_t(size));
    Written(FWriter.Report(RecordType::Input, NowUs() - FStartUs, FReport.data(), size + 1));
}

void Recorder::Output(const uint8_t *report, int length)
{
    if (!Active())
        return;
    Written(FWriter.Report(RecordType::Output, NowUs() - FStartUs, report, length));
}

} // namespace Session
