#pragma once
// Writes a session file: the preamble and the header when it opens, then one record per
// call, each handed to the operating system with one write before the call returns, so a
// program that dies loses at most the record it was writing. A report record is built in
// a fixed buffer: recording allocates nothing per report.

#include "session/SessionFormat.h"

#include <QString>

#include <array>
#include <cstdint>

namespace Session {

class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Creates the file (an existing one is replaced) with the preamble and the header.
    // False with ErrorText() set when it cannot; nothing stays open then.
    bool Open(const QString &path, const Header &header);
    bool IsOpen() const { return FFd >= 0; }

    // One report record; false when the write failed (the file is then closed, all whole
    // records before stay, ErrorText() says why). Reports longer than 255 bytes are refused.
    bool Report(RecordType type, uint64_t hostUs, const uint8_t *report, int length);
    // The end record, the data handed to the disk, the file closed. False when any of it
    // failed (ErrorText()); the file is closed either way.
    bool Close(uint64_t hostUs);

    const QString &ErrorText() const { return FErrorText; }
    const QString &Path() const { return FPath; }
    uint64_t Bytes() const { return FBytes; }
    uint64_t Records() const { return FRecords; }

    static constexpr int MaxReport = 255;

private:
    bool WriteAll(const uint8_t *data, size_t size);
    void Fail(int error);

    int FFd = -1;
    QString FPath;
    QString FErrorText;
    uint64_t FBytes = 0;
    uint64_t FRecords = 0;
    std::array<uint8_t, RecordOverhead + TimeBytes + MaxReport> FBuffer{};
};

} // namespace Session
