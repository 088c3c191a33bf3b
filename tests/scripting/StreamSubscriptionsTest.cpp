// Stream blocks as scripts read them: only the values asked for, one array per channel,
// a block of N packets, the shorter last block at unsubscribe, and refused requests.

#include "scripting/StreamSubscriptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Collects every block notification with the client it went to; OnBlock returning true reports the
// line as taken.
class StreamSubscriptionsTest : public ::testing::Test {
protected:
    TStreamSubscriptions subs;
    std::vector<std::pair<quint64, QJsonObject>> blocks;

    void SetUp() override
    {
        subs.OnBlock = [this](quint64 client, const QByteArray &line) {
            const QJsonObject note = QJsonDocument::fromJson(line).object();
            EXPECT_EQ(note.value("method"), "stream.block");
            // Blocks are notifications, so they never carry an id.
            EXPECT_FALSE(note.contains("id"));
            blocks.emplace_back(client, note.value("params").toObject());
            return true;
        };
    }
    // Packet i gets counter first+i, host time 1000+i, channel ch count ch*100+i and flags i.
    void Feed(int count, uint64_t first = 10)
    {
        for (int i = 0; i < count; ++i) {
            TStreamPacketValues v;
            v.Counter = first + uint64_t(i);
            v.HostTimeUs = 1000 + i;
            for (int ch = 0; ch < 6; ++ch)
                v.Counts[size_t(ch)] = ch * 100 + i;
            v.Flags = uint8_t(i);
            v.WheelAngle = 90.5f;
            subs.Packet(v);
        }
    }
};

TEST_F(StreamSubscriptionsTest, BlockCarriesTheValuesAskedForPerPacket)
{
    QString error;
    // With blocks of 2, five packets send two full blocks and leave the fifth pending.
    const auto id = subs.Add(3, {"counts", "flags", "wheel_angle"}, 2, error);
    ASSERT_TRUE(id);
    Feed(5);
    ASSERT_EQ(blocks.size(), 2u);
    const QJsonObject &b = blocks[1].second;
    EXPECT_EQ(blocks[1].first, 3u);
    EXPECT_EQ(b.value("subscription"), *id);
    // The second block holds packets 2 and 3, so first_counter is 10+2 and host_time_us that of
    // its first packet, 1002.
    EXPECT_EQ(b.value("first_counter"), 12);
    EXPECT_EQ(b.value("host_time_us"), 1002);
    EXPECT_EQ(b.value("count"), 2);
    EXPECT_EQ(b.value("missed"), 0);
    const QJsonArray counts = b.value("counts").toArray();
    ASSERT_EQ(counts.size(), 6);
    // Channel 5 gives 5*100+2 and 5*100+3.
    EXPECT_EQ(counts[5].toArray(), (QJsonArray{502, 503}));
    EXPECT_EQ(b.value("flags").toArray(), (QJsonArray{2, 3}));
    EXPECT_EQ(b.value("wheel_angle").toArray(), (QJsonArray{90.5, 90.5}));
    // Values not asked for are absent altogether.
    EXPECT_FALSE(b.contains("ltas"));
    EXPECT_FALSE(b.contains("events"));
    // The fifth packet waits for its block; unsubscribing sends it alone.
    EXPECT_TRUE(subs.Remove(3, *id));
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2].second.value("count"), 1);
    EXPECT_EQ(blocks[2].second.value("first_counter"), 14);
    EXPECT_TRUE(subs.Empty());
}

TEST_F(StreamSubscriptionsTest, RefusesWhatItCannotSend)
{
    QString error;
    // An unknown value name is refused, and the error names it.
    EXPECT_FALSE(subs.Add(1, {"counts", "speed"}, 10, error));
    EXPECT_TRUE(error.contains("speed"));
    EXPECT_FALSE(subs.Add(1, {}, 10, error));
    // A block size of 0 or above MaxBlock is refused, as is an empty list of values.
    EXPECT_FALSE(subs.Add(1, {"counts"}, 0, error));
    EXPECT_FALSE(subs.Add(1, {"counts"}, TStreamSubscriptions::MaxBlock + 1, error));
    const auto id = subs.Add(1, {"counts"}, 10, error);
    ASSERT_TRUE(id);
    EXPECT_FALSE(subs.Remove(2, *id)) << "another client's subscription";
    // RemoveClient drops every subscription of that client.
    subs.RemoveClient(1);
    EXPECT_TRUE(subs.Empty());
}

} // namespace
