// The scripting interface as a script sees it, timed from outside the program:
//
//   kvr731-rpc-bench status SOCKET [CALLS]      program.status round trips: p50, p99, max (µs)
//   kvr731-rpc-bench subscribe SOCKET SECONDS [BLOCK]
//                                               one subscriber of every value for SECONDS:
//                                               packets and blocks received, packets missed
//
// Plain blocking socket calls, so the figures carry no event loop of the client's own.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Connect(const char *path)
{
    // Both a failed socket() and a failed connect() end in the same exit below; errno comes from
    // whichever call failed.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address is zero-initialised and at most size minus one bytes are copied, so sun_path stays
    // terminated; a longer path is cut short.
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "kvr731-rpc-bench: cannot connect to %s: %s\n", path, std::strerror(errno));
        std::exit(1);
    }
    return fd;
}

// Reads whole lines from a socket.
class Lines {
public:
    explicit Lines(int fd) : FFd(fd) {}
    // Returns the next line without its newline, reading more chunks until one is buffered;
    // returns false on end of stream or read error, and a partial last line is then left
    // unreturned.
    bool Next(QByteArray &line)
    {
        for (;;) {
            const qsizetype end = FBuffer.indexOf('\n', FStart);
            if (end >= 0) {
                line = FBuffer.mid(FStart, end - FStart);
                FStart = end + 1;
                // Consumed bytes are removed only after more than 1 MiB (1048576 bytes) has been
                // read past, so each line does not shift the whole buffer.
                if (FStart > 1 << 20) {
                    FBuffer.remove(0, FStart);
                    FStart = 0;
                }
                return true;
            }
            char chunk[65536];
            const ssize_t got = ::read(FFd, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            FBuffer.append(chunk, got);
        }
    }

private:
    int FFd;
    QByteArray FBuffer;
    qsizetype FStart = 0;
};

void Send(int fd, const std::string &line)
{
    // A short write counts as a failure and ends the process.
    if (::write(fd, line.data(), line.size()) != ssize_t(line.size())) {
        std::fprintf(stderr, "kvr731-rpc-bench: write failed\n");
        std::exit(1);
    }
}

int Status(const char *path, int calls)
{
    const int fd = Connect(path);
    Lines lines(fd);
    std::vector<double> micros;
    micros.reserve(size_t(calls));
    QByteArray line;
    // Only one request is in flight at a time, so each figure covers sending plus waiting for the
    // reply.
    for (int i = 0; i < calls; ++i) {
        const auto start = Clock::now();
        Send(fd, "{\"jsonrpc\":\"2.0\",\"method\":\"program.status\",\"id\":" + std::to_string(i) + "}\n");
        do {
            if (!lines.Next(line)) {
                std::fprintf(stderr, "kvr731-rpc-bench: the program went away\n");
                return 1;
            }
        } while (!line.startsWith("{\"id\"") && !line.contains("\"id\":"));
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    // Index is q times the sample count, clamped to the last element: for 10000 calls p50 reads
    // index 5000 and p99 index 9900.
    const auto at = [&](double q) { return micros[std::min(micros.size() - 1, size_t(q * double(micros.size())))]; };
    std::printf("program.status round trip over %d calls: p50 %.0f us, p99 %.0f us, max %.0f us\n", calls, at(0.50),
                at(0.99), micros.back());
    return 0;
}

int Subscribe(const char *path, double seconds, int block)
{
    const int fd = Connect(path);
    Lines lines(fd);
    Send(fd, "{\"jsonrpc\":\"2.0\",\"method\":\"stream.subscribe\",\"id\":1,\"params\":{\"values\":"
             "[\"counts\",\"ltas\",\"deltas\",\"flags\",\"events\",\"wheel_angle\"],\"block\":" +
                 std::to_string(block) + "}}\n");
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    long long packets = 0, missed = 0, blocks = 0, gaps = 0, next = -1;
    QByteArray line;
    // The deadline is checked only between lines, so a blocking read with nothing arriving can run
    // past it.
    while (Clock::now() < end && lines.Next(line)) {
        if (!line.contains("stream.block"))
            continue;
        const QJsonObject p = QJsonDocument::fromJson(line).object().value("params").toObject();
        const long long first = p.value("first_counter").toInteger();
        const long long count = p.value("count").toInteger();
        missed += p.value("missed").toInteger();
        // A block's first counter must equal the previous block's first plus count plus this
        // block's missed value: after first 100, count 100, a block reporting 5 missed must start
        // at 205.
        if (next >= 0 && first != next + p.value("missed").toInteger())
            ++gaps;
        next = first + count;
        packets += count;
        ++blocks;
    }
    std::printf("subscriber over %.0f s: %lld packets in %lld blocks, %lld missed, %lld unexplained gaps\n", seconds,
                packets, blocks, missed, gaps);
    // Exit status 1 when any packet was missed or any gap was unexplained.
    return missed == 0 && gaps == 0 ? 0 : 1;
}

} // namespace

// Defaults are 10000 calls and blocks of 100; atoi and atof give 0 for text that is not a number.
// Returns 2 after printing usage.
int main(int argc, char *argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "status") == 0)
        return Status(argv[2], argc > 3 ? std::atoi(argv[3]) : 10000);
    if (argc >= 4 && std::strcmp(argv[1], "subscribe") == 0)
        return Subscribe(argv[2], std::atof(argv[3]), argc > 4 ? std::atoi(argv[4]) : 100);
    std::fprintf(stderr, "usage: kvr731-rpc-bench status SOCKET [CALLS]\n"
                         "       kvr731-rpc-bench subscribe SOCKET SECONDS [BLOCK]\n");
    return 2;
}
