/*
 * Fans each decoded packet out to every subscription, which copies it into its own buffer. When a
 * buffer reaches its block size, it becomes one stream.block JSON line handed to OnBlock. A false
 * answer, or no OnBlock at all, drops the block and adds its packet count to Missed. The next
 * block that is sent reports that count, and Missed then resets to zero.
 */
#include "scripting/StreamSubscriptions.h"

namespace {
// Bit positions equal the indexes in ValueNames, which Add uses to build Wanted.
enum TValue : unsigned { vCounts = 1, vLtas = 2, vDeltas = 4, vFlags = 8, vEvents = 16, vWheel = 32 };

// Writes the field transposed: six arrays, one per channel, each holding that channel over all
// packets; packets a and b give [[a0,b0],[a1,b1],...].
void AppendChannels(QByteArray &Out, const char *Name, const std::vector<TStreamPacketValues> &Packets,
                    std::array<int32_t, 6> TStreamPacketValues::*Member)
{
    Out += ",\"";
    Out += Name;
    Out += "\":[";
    for (size_t ch = 0; ch < 6; ++ch) {
        Out += ch ? ",[" : "[";
        for (size_t i = 0; i < Packets.size(); ++i) {
            if (i)
                Out += ',';
            Out += QByteArray::number((Packets[i].*Member)[ch]);
        }
        Out += ']';
    }
    Out += ']';
}

template <typename F>
void AppendList(QByteArray &Out, const char *Name, const std::vector<TStreamPacketValues> &Packets, F Value)
{
    Out += ",\"";
    Out += Name;
    Out += "\":[";
    for (size_t i = 0; i < Packets.size(); ++i) {
        if (i)
            Out += ',';
        Out += Value(Packets[i]);
    }
    Out += ']';
}
} // namespace

const QStringList &TStreamSubscriptions::ValueNames()
{
    static const QStringList names{QStringLiteral("counts"), QStringLiteral("ltas"), QStringLiteral("deltas"),
                                   QStringLiteral("flags"), QStringLiteral("events"), QStringLiteral("wheel_angle")};
    return names;
}

std::optional<int> TStreamSubscriptions::Add(quint64 Client, const QStringList &Values, int Block, QString &Error)
{
    if (Block < 1 || Block > MaxBlock) {
        Error = QStringLiteral("block must be between 1 and %1").arg(MaxBlock);
        return std::nullopt;
    }
    unsigned wanted = 0;
    for (const QString &v : Values) {
        // The name's index is its bit, so "ltas" and "wheel_angle" give 2|32 = 34; a name listed
        // twice sets its bit once.
        const qsizetype bit = ValueNames().indexOf(v);
        if (bit < 0) {
            Error = QStringLiteral("unknown value '%1' (known: %2)").arg(v, ValueNames().join(QStringLiteral(", ")));
            return std::nullopt;
        }
        wanted |= 1u << bit;
    }
    // An empty Values list leaves no bit set and is refused.
    if (!wanted) {
        Error = QStringLiteral("values must name at least one of: %1").arg(ValueNames().join(QStringLiteral(", ")));
        return std::nullopt;
    }
    const int id = FNextId++;
    TSub &sub = FSubs[id];
    sub.Client = Client;
    sub.Wanted = wanted;
    sub.Block = Block;
    // Room for a whole block is reserved up front; clear() in Flush keeps that capacity, so Packet
    // does not reallocate.
    sub.Packets.reserve(size_t(Block));
    return id;
}

bool TStreamSubscriptions::Remove(quint64 Client, int Subscription)
{
    const auto found = FSubs.find(Subscription);
    if (found == FSubs.end() || found->second.Client != Client)
        return false;
    // A partly filled block goes out before the subscription ends; an empty one is skipped because
    // Line needs a first packet.
    if (!found->second.Packets.empty())
        Flush(found->first, found->second);
    FSubs.erase(found);
    return true;
}

void TStreamSubscriptions::RemoveClient(quint64 Client)
{
    // Unlike Remove, this drops the packets collected by the client's subscriptions instead of
    // sending them.
    std::erase_if(FSubs, [Client](const auto &entry) { return entry.second.Client == Client; });
}

void TStreamSubscriptions::Packet(const TStreamPacketValues &Values)
{
    for (auto &[id, sub] : FSubs) {
        sub.Packets.push_back(Values);
        // With Block 100, the hundredth packet triggers the flush, and the buffer then starts
        // again empty.
        if (int(sub.Packets.size()) >= sub.Block)
            Flush(id, sub);
    }
}

void TStreamSubscriptions::Flush(int Id, TSub &Sub)
{
    const bool sent = OnBlock && OnBlock(Sub.Client, Line(Id, Sub));
    if (sent)
        Sub.Missed = 0;
    else
        Sub.Missed += Sub.Packets.size();
    Sub.Packets.clear();
}

QByteArray TStreamSubscriptions::Line(int Id, const TSub &Sub) const
{
    const std::vector<TStreamPacketValues> &p = Sub.Packets;
    QByteArray &out = FLine;
    out.clear();
    out += "{\"jsonrpc\":\"2.0\",\"method\":\"stream.block\",\"params\":{\"subscription\":";
    out += QByteArray::number(Id);
    out += ",\"first_counter\":";
    out += QByteArray::number(qulonglong(p.front().Counter));
    out += ",\"host_time_us\":";
    out += QByteArray::number(qlonglong(p.front().HostTimeUs));
    out += ",\"count\":";
    out += QByteArray::number(qulonglong(p.size()));
    out += ",\"missed\":";
    out += QByteArray::number(qulonglong(Sub.Missed));
    if (Sub.Wanted & vCounts)
        AppendChannels(out, "counts", p, &TStreamPacketValues::Counts);
    if (Sub.Wanted & vLtas)
        AppendChannels(out, "ltas", p, &TStreamPacketValues::Ltas);
    if (Sub.Wanted & vDeltas)
        AppendChannels(out, "deltas", p, &TStreamPacketValues::Deltas);
    if (Sub.Wanted & vFlags)
        AppendList(out, "flags", p, [](const TStreamPacketValues &v) { return QByteArray::number(v.Flags); });
    if (Sub.Wanted & vEvents)
        AppendList(out, "events", p, [](const TStreamPacketValues &v) { return QByteArray::number(v.Events); });
    if (Sub.Wanted & vWheel)
        AppendList(out, "wheel_angle", p, [](const TStreamPacketValues &v) { return QByteArray::number(double(v.WheelAngle), 'g', 6); });
    out += "}}";
    return out;
}
