#pragma once
// Stream subscriptions of the scripting clients: each collects the values it asked for
// over a block of packets and sends them as one stream.block notification. A block the
// client's connection cannot take now is left out, and its packets are counted in the
// "missed" of the next block that goes out. Nothing is allocated per packet.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// What one decoded packet gives the subscribers.
struct TStreamPacketValues {
    uint64_t Counter = 0;   // the program's packet number since it started
    int64_t HostTimeUs = 0; // host time, microseconds since the epoch
    std::array<int32_t, 6> Counts{};
    std::array<int32_t, 6> Ltas{};
    std::array<int32_t, 6> Deltas{};
    uint8_t Flags = 0;
    uint8_t Events = 0;
    float WheelAngle = 0; // degrees
};

class TStreamSubscriptions {
public:
    static constexpr int MaxBlock = 10000;
    static constexpr int DefaultBlock = 100;
    // The names of the values a subscription may ask for, in the block's order.
    static const QStringList &ValueNames();

    // Sends a block's line to a client; false when it was left out.
    std::function<bool(quint64 Client, const QByteArray &Line)> OnBlock;

    // A new subscription; nullopt when a value name is unknown (Error says which) or the
    // block size is out of range.
    std::optional<int> Add(quint64 Client, const QStringList &Values, int Block, QString &Error);
    // Ends one; its packets collected so far go out first. False when the client has none of that number.
    bool Remove(quint64 Client, int Subscription);
    void RemoveClient(quint64 Client);
    bool Empty() const { return FSubs.empty(); }

    void Packet(const TStreamPacketValues &Values);

private:
    struct TSub {
        quint64 Client = 0;
        unsigned Wanted = 0;
        int Block = DefaultBlock;
        std::vector<TStreamPacketValues> Packets;
        uint64_t Missed = 0;
    };
    void Flush(int Id, TSub &Sub);
    QByteArray Line(int Id, const TSub &Sub) const;

    std::map<int, TSub> FSubs;
    int FNextId = 1;
    mutable QByteArray FLine; // reused, so a block allocates once it has grown
};
