/*
 * Writer keeps a POSIX descriptor: Open writes the preamble and the header record in one WriteAll,
 * Report builds each record in FBuffer with the layout the reader checks, and Close appends the
 * End record, syncs and closes. Every write error goes through Fail, which keeps the error text
 * and closes the descriptor. IsOpen then turns false and later Report calls return false.
 */
#include "session/SessionWriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Session {

Writer::~Writer()
{
    if (FFd >= 0)
        ::close(FFd);
}

// The error number comes as an argument so callers can save errno before anything else runs.
void Writer::Fail(int error)
{
    FErrorText = QStringLiteral("Could not write the session file %1: %2").arg(FPath, QString::fromLocal8Bit(std::strerror(error)));
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

bool Writer::WriteAll(const uint8_t *data, size_t size)
{
    // Short writes continue from where they stopped and EINTR retries; FBytes counts what reached
    // the file, even when a record is left partial.
    while (size > 0) {
        const ssize_t n = ::write(FFd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
            return false;
        }
        data += n;
        size -= size_t(n);
        FBytes += uint64_t(n);
    }
    return true;
}

bool Writer::Open(const QString &path, const Header &header)
{
    // A file still open is closed without an End record.
    if (FFd >= 0)
        ::close(FFd);
    FPath = path;
    FErrorText.clear();
    FBytes = 0;
    FRecords = 0;
    const QByteArray name = QFile::encodeName(path);
    FFd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (FFd < 0) {
        Fail(errno);
        return false;
    }
    uint8_t preamble[PreambleBytes] = {};
    std::memcpy(preamble, Magic, sizeof Magic);
    // Little-endian in bytes 8 and 9, where Parse reads the version.
    preamble[8] = uint8_t(FormatVersion & 0xFF);
    preamble[9] = uint8_t(FormatVersion >> 8);
    const QByteArray text = header.ToText();
    if (text.size() > MaxPayload) {
        FErrorText = QStringLiteral("The session header is too long (%1 bytes).").arg(text.size());
        ::close(FFd);
        FFd = -1;
        return false;
    }
    std::vector<uint8_t> first(preamble, preamble + PreambleBytes);
    const std::vector<uint8_t> record =
        EncodeRecord(RecordType::Header, {reinterpret_cast<const uint8_t *>(text.constData()), size_t(text.size())});
    first.insert(first.end(), record.begin(), record.end());
    if (!WriteAll(first.data(), first.size()))
        return false;
    ++FRecords;
    return true;
}

bool Writer::Report(RecordType type, uint64_t hostUs, const uint8_t *report, int length)
{
    if (FFd < 0)
        return false;
    if (!report || length < 1 || length > MaxReport)
        return true; // nothing a tool sends; not worth ending the recording for
    // A 64-byte report gives a payload of TimeBytes + 64, with 3 bytes of length and type before
    // it and 4 checksum bytes after it.
    const size_t payload = size_t(TimeBytes + length);
    uint8_t *b = FBuffer.data();
    b[0] = uint8_t(payload & 0xFF);
    b[1] = uint8_t(payload >> 8);
    b[2] = uint8_t(type);
    for (int i = 0; i < TimeBytes; ++i)
        b[3 + i] = uint8_t(hostUs >> (8 * i));
    std::memcpy(b + 3 + TimeBytes, report, size_t(length));
    const size_t body = 3 + payload;
    const uint32_t crc = Crc32({b, body});
    for (int i = 0; i < 4; ++i)
        b[body + i] = uint8_t(crc >> (8 * i));
    if (!WriteAll(b, body + 4))
        return false;
    ++FRecords;
    return true;
}

bool Writer::Close(uint64_t hostUs)
{
    // Already closed: success only if no failure left an error text.
    if (FFd < 0)
        return FErrorText.isEmpty();
    uint8_t time[TimeBytes];
    for (int i = 0; i < TimeBytes; ++i)
        time[i] = uint8_t(hostUs >> (8 * i));
    const std::vector<uint8_t> end = EncodeRecord(RecordType::End, {time, sizeof time});
    if (!WriteAll(end.data(), end.size()))
        return false;
    ++FRecords;
    // EINVAL means the descriptor does not support syncing, and that is not treated as a failure.
    if (::fsync(FFd) != 0 && errno != EINVAL) {
        Fail(errno);
        return false;
    }
    if (::close(FFd) != 0) {
        // errno is saved and FFd cleared first, so Fail reports this error and does not close the
        // descriptor again.
        const int error = errno;
        FFd = -1;
        Fail(error);
        return false;
    }
    FFd = -1;
    return true;
}

} // namespace Session
