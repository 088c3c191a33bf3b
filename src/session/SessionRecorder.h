#pragma once
// Records a session: the header, then every input report of the tool being recorded and
// every report the program writes to it, each stamped with the microseconds since the
// recording started. Start and Stop are the whole interface the windows (and scripts)
// need; each returns an error text, empty on success.

#include "session/SessionWriter.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace Session {

class Recorder {
public:
    Recorder();

    // Opens the file and writes the header; program.version and recorded.start are
    // filled in here. A recording already running is stopped first.
    QString Start(const QString &path, Header header);
    // Writes the end record and closes the file. Empty when nothing runs.
    QString Stop();
    bool Active() const { return FWriter.IsOpen(); }

    // An input report as the HID layer hands it over (report ID split off).
    void Input(uint8_t reportId, const uint8_t *data, int size);
    // A report written to the tool, report ID first.
    void Output(const uint8_t *report, int length);

    uint64_t ElapsedUs() const;
    uint64_t Bytes() const { return FWriter.Bytes(); }
    uint64_t Records() const { return FWriter.Records(); }
    const QString &Path() const { return FWriter.Path(); }

    // Microseconds of a steady clock; tests set another.
    std::function<uint64_t()> NowUs;
    // A write failed while recording: the recording has ended, the file is whole up to
    // its last record. Not raised for Start and Stop, which return the text.
    std::function<void(const QString &error)> OnFailed;

private:
    void Written(bool ok);

    Writer FWriter;
    uint64_t FStartUs = 0;
    std::array<uint8_t, Writer::MaxReport> FReport{};
};

} // namespace Session
