/*
 * Drives TTolvexDevList through the fake HID controller and records every event it raises.
 * Plugging and unplugging exercise the accepted-ID rule, the device table, change events and
 * device release. Delivered input reports exercise the stream path: a report whose byte 1 has low
 * nibble 0xF carries a tool ID in the high nibble, a packet counter in byte 2 and a length or
 * chunk number in byte 3. Reports of one packet are gathered until it is complete, then
 * OnStreaming gets its three header bytes followed by the data. MarkStreaming stands in for the
 * command component's setup and must come before any streamed report a test expects delivered.
 */
#include "link/TolvexDevList.h"

#include "link/FakeHid.h"

#include <gtest/gtest.h>

#include <random>

using FakeHid::FakeController;
using FakeHid::FakeDevice;
using FakeHid::Report;

namespace {

// One captured event: the size and tool ID as passed, plus a copy of the size bytes the data
// pointer covered. The copy lets assertions run after the callback has returned.
struct Delivered {
    uint16_t Size;
    uint8_t ToolID;
    std::vector<uint8_t> Bytes;
};

// A streamed input report, report ID first: [0, id << 4 | 0xF, counter, byte2, data...],
// exactly 1 + 3 + data bytes long unless padTo asks for more.
Report Streamed(uint8_t toolId, uint8_t counter, uint8_t byte2, int dataBytes, uint8_t firstValue = 0, size_t padTo = 0)
{
    // The length is the header plus the data unless padTo is larger; 65 gives a full 64-byte
    // report after the report ID. Example: Streamed(3, 0, 40, 32, 100, 65) is 65 bytes with r[1] =
    // 0x3F, r[3] = 40, data 100 to 131 from offset 4, and zeros after that.
    Report r(std::max<size_t>(static_cast<size_t>(4 + dataBytes), padTo), 0);
    r[1] = static_cast<uint8_t>(toolId << 4 | 0x0F);
    r[2] = counter;
    r[3] = byte2;
    // Data counts up from firstValue and wraps at 256, so a test can tell which byte landed where.
    for (int i = 0; i < dataBytes; ++i)
        r[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(firstValue + i);
    return r;
}

class DevListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ownership of the controller passes to the list, and Hid keeps a raw pointer for plugging
        // and delivering. Activate comes before any plug so that change events fire.
        auto controller = std::make_unique<FakeController>();
        Hid = controller.get();
        List = std::make_unique<TTolvexDevList>(std::move(controller));
        List->Activate();
        List->OnStreaming = [this](uint16_t size, uint8_t id, const uint8_t *data) {
            Streams.push_back({size, id, std::vector<uint8_t>(data, data + size)});
        };
        List->OnDeviceData = [this](uint16_t size, uint8_t id, const uint8_t *data) {
            Raw.push_back({size, id, std::vector<uint8_t>(data, data + size)});
        };
        List->OnStreamingDataMissed = [this](uint8_t id) { Missed.push_back(id); };
        List->OnStreamingError = [this](uint16_t code) { Errors.push_back(code); };
        List->OnDeviceChange = [this](QObject *, bool arrived) { Changes.push_back(arrived); };
        List->OnMultipleDevices = [this](QObject *, const QStringList &names) { Multiple.push_back(names); };
    }

    FakeDevice *PlugTool(uint16_t pid = 0x0105, const QString &serial = QStringLiteral("S1"))
    {
        // VID 0x2150 with the default PID 0x0105 is accepted by the ID table below. Other PIDs let
        // a test plug a refused device or a second tool.
        return Hid->Plug(0x2150, pid, QStringLiteral("LK410"), serial);
    }

    // What the command component records when it starts a tool streaming.
    void MarkStreaming(FakeDevice *device, int toolId)
    {
        // Streaming is switched on, and the device and tool ID take the first empty slot. DevID
        // and Counter are parallel lists, and Counter holds the next packet counter expected from
        // that tool as a decimal string, starting at "0".
        List->SetIsStreaming(true);
        for (int slot = 0; slot < MaxStreamingDevices; ++slot) {
            if (!List->GetStreamingDevice(slot)) {
                List->SetStreamingDevice(slot, device);
                List->SetStreamingDeviceID(slot, toolId);
                break;
            }
        }
        List->SetStreamingNumberOfDevices(List->StreamingNumberOfDevices() + 1);
        List->StreamingCounter().DevID.append(QString::number(toolId));
        List->StreamingCounter().Counter.append(QStringLiteral("0"));
    }

    void MarkLongStreaming(uint16_t length, int32_t lastChunk)
    {
        // lastChunk is the number of the final chunk, one less than the chunk count. For example,
        // 70 bytes in 32-byte chunks use chunks 0, 1 and 2, so lastChunk is 2.
        List->SetLongStreamingLength(length);
        List->SetLongStreamingPackets(lastChunk);
        List->SetDoLongStream(true);
    }

    // QStringList::value gives an empty string for a missing index, so asking about an
    // unregistered tool reads "" rather than failing.
    QString Counter(int index = 0) { return List->StreamingCounter().Counter.value(index); }

    FakeController *Hid = nullptr;
    std::unique_ptr<TTolvexDevList> List;
    std::vector<Delivered> Streams;
    std::vector<Delivered> Raw;
    std::vector<uint8_t> Missed;
    std::vector<uint16_t> Errors;
    std::vector<bool> Changes;
    std::vector<QStringList> Multiple;
};

TEST(DevListRules, AcceptedAndRefusedIDs)
{
    struct Case { uint16_t vid, pid; bool accepted; };
    // For VID 0x2150 the rows expect PIDs across 0x0100-0x01FF and 0x0400-0x04FF to pass. In the
    // 0x02xx and 0x03xx ranges only the listed members pass, with neighbours such as 0x0200,
    // 0x0202, 0x0305 and 0x0309 refused. Two other vendor IDs pass with one PID each, and their
    // neighbouring values are refused.
    const Case cases[] = {
        {0x2150, 0x0100, true},  {0x2150, 0x0105, true},  {0x2150, 0x01FF, true},
        {0x2150, 0x0400, true},  {0x2150, 0x04FF, true},  {0x2150, 0x0200, false},
        {0x2150, 0x0201, true},  {0x2150, 0x0202, false}, {0x2150, 0x0300, false},
        {0x2150, 0x0301, true},  {0x2150, 0x0302, true},  {0x2150, 0x0303, true},
        {0x2150, 0x0304, true},  {0x2150, 0x0305, false}, {0x2150, 0x0306, true},
        {0x2150, 0x0307, true},  {0x2150, 0x0308, true},  {0x2150, 0x0309, false},
        {0x2150, 0x0500, false}, {0x2150, 0x0000, false}, {0x0483, 0x5751, true},
        {0x0483, 0x5750, false}, {0x0483, 0x0105, false}, {0x04D8, 0xFE04, true},
        {0x04D8, 0x5751, false}, {0x1234, 0x0105, false}, {0x2151, 0x0105, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TTolvexDevList::IsAcceptedTool(c.vid, c.pid), c.accepted)
            << std::hex << "VID " << c.vid << " PID " << c.pid;
}

TEST_F(DevListTest, RefusedDeviceIsListedButNotATool)
{
    // Plugged first, the refused device comes ahead of the tool in HID order.
    FakeDevice *refused = PlugTool(0x0305, QStringLiteral("R"));
    FakeDevice *tool = PlugTool(0x04FF, QStringLiteral("T"));
    // Count and the parallel lists cover tools only, so the refused device adds no row.
    const TCTData &ct = List->HidDevices();
    ASSERT_EQ(ct.Count, 1);
    EXPECT_EQ(ct.Objects.value(0), tool);
    // The index is the position among all HID devices, the refused one included.
    EXPECT_EQ(ct.Index, QStringList{"1"});
    // IDs are stored as decimal strings: 0x2150 is 8528 and 0x04FF is 1279.
    EXPECT_EQ(ct.VendorID, QStringList{"8528"});
    EXPECT_EQ(ct.ProductID, QStringList{"1279"});
    EXPECT_EQ(ct.SerialNumber, QStringList{"T"});
    // Listed, but never opened: only tools get a read path.
    EXPECT_FALSE(Hid->IsCheckedOut(refused));
    EXPECT_TRUE(List->Connected());
}

TEST_F(DevListTest, NameWithoutProductStringIsMadeFromTheIDs)
{
    // With no product string the name is built from the IDs, four lowercase hex digits each. A
    // device with a product string is listed under that string, and names keep plug order.
    Hid->Plug(0x2150, 0x010A, QString(), QStringLiteral("A"));
    Hid->Plug(0x04D8, 0xFE04, QStringLiteral("RM300"), QStringLiteral("B"));
    EXPECT_EQ(List->HidDevices().Name, (QStringList{"Device VID=2150 PID=010a", "RM300"}));
}

TEST_F(DevListTest, ChangeEventsFollowPlugAndUnplugAndReleaseGoneDevices)
{
    FakeDevice *a = PlugTool(0x0105, QStringLiteral("A"));
    EXPECT_EQ(Changes, std::vector<bool>{true});
    EXPECT_TRUE(Multiple.empty());

    // A second tool raises another arrival plus OnMultipleDevices carrying both names.
    FakeDevice *b = PlugTool(0x0301, QStringLiteral("B"));
    EXPECT_EQ(Changes, (std::vector<bool>{true, true}));
    ASSERT_EQ(Multiple.size(), 1u);
    EXPECT_EQ(Multiple[0].size(), 2);

    // A rescan keeps the same objects: nothing is checked out twice or released.
    List->HidDeviceChange();
    // A rescan with no arrival reports false, and so does each removal below.
    EXPECT_EQ(Changes.back(), false);
    EXPECT_EQ(List->HidDevices().Count, 2);
    EXPECT_EQ(Hid->ReleaseCount, 0);

    // Unplugging releases exactly that device object once, and the survivor's index shifts down to
    // "0".
    Hid->Unplug(a);
    EXPECT_EQ(Hid->ReleaseCount, 1);
    EXPECT_EQ(Hid->Released.back(), static_cast<const void *>(a));
    EXPECT_EQ(List->HidDevices().Objects, QList<Hid::IHidDevice *>{b});
    EXPECT_EQ(List->HidDevices().Index, QStringList{"0"});
    EXPECT_EQ(Changes.back(), false);

    Hid->Unplug(b);
    EXPECT_EQ(Hid->ReleaseCount, 2);
    EXPECT_FALSE(List->Connected());
    EXPECT_EQ(List->HidDevices().Count, 0);
    EXPECT_EQ(List->ToolDevice(0), nullptr);
}

TEST(DevListLifecycle, SilentUntilActivatedAndReleasesOnDestruction)
{
    // Runs once with SetFreeDevices(true) and once with false; the scoped trace names the run on
    // failure.
    for (bool freeDevices : {true, false}) {
        SCOPED_TRACE(freeDevices);
        auto controller = std::make_unique<FakeController>();
        FakeController *hid = controller.get();
        // One tool and one refused device are added before the list exists, so the constructor's
        // scan finds them.
        hid->Add(0x2150, 0x0105, QStringLiteral("LK410"));
        hid->Add(0x1111, 0x2222, QStringLiteral("Mouse"));
        int changes = 0;
        int releases = 0;
        hid->OnRelease = [&releases](const void *) { ++releases; };
        {
            TTolvexDevList list(std::move(controller));
            list.OnDeviceChange = [&](QObject *, bool) { ++changes; };
            // The first scan happens on creation, quietly.
            EXPECT_EQ(list.HidDevices().Count, 1);
            EXPECT_TRUE(list.Connected());
            // Before Activate a rescan raises no change event; after it the same rescan raises
            // exactly one.
            list.HidDeviceChange();
            EXPECT_EQ(changes, 0);
            list.Activate();
            list.HidDeviceChange();
            EXPECT_EQ(changes, 1);
            // The setting is made just before the list leaves scope, where destruction applies it.
            list.SetFreeDevices(freeDevices);
        }
        // Every listed device, tool or not, is handed back.
        EXPECT_EQ(releases, freeDevices ? 2 : 0);
    }
}

TEST_F(DevListTest, DeviceThatCannotBeOpenedIsTriedAgainLater)
{
    // A device whose check-out fails is left out of the table without being released. The next
    // rescan, with check-out working, lists it.
    Hid->FailCheckOut = true;
    FakeDevice *d = PlugTool();
    EXPECT_EQ(List->HidDevices().Count, 0);
    EXPECT_EQ(Hid->ReleaseCount, 0);
    Hid->FailCheckOut = false;
    List->HidDeviceChange();
    EXPECT_EQ(List->HidDevices().Objects, QList<Hid::IHidDevice *>{d});
}

TEST_F(DevListTest, FortyBytePacketInTwoReportsGivesOneEvent)
{
    FakeDevice *d = PlugTool();
    MarkStreaming(d, 3);
    // First report of a 40-byte packet: byte 3 gives the whole length, and the report carries only
    // 32 bytes (100-131), so nothing is raised yet.
    ASSERT_TRUE(Hid->Deliver(d, Streamed(3, 0, 40, 32, 100, 65)));
    EXPECT_TRUE(Streams.empty());
    // This report gives the 8 bytes still to come (132-139). The packet completes and one event of
    // 3 + 40 = 43 bytes is raised.
    ASSERT_TRUE(Hid->Deliver(d, Streamed(3, 0, 8, 8, 132, 65)));
    ASSERT_EQ(Streams.size(), 1u);
    const Delivered &e = Streams[0];
    EXPECT_EQ(e.Size, 43);
    EXPECT_EQ(e.ToolID, 3);
    EXPECT_EQ(e.Bytes[0], 0x3F);
    EXPECT_EQ(e.Bytes[1], 0);
    EXPECT_EQ(e.Bytes[2], 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(e.Bytes[static_cast<size_t>(3 + i)], 100 + i) << i;
    // One packet completed, so the counter now expects 1.
    EXPECT_EQ(Counter(), "1");
    EXPECT_TRUE(Missed.empty());
    // Every report also reaches the unprocessed data event.
    EXPECT_EQ(Raw.size(), 2u);
    EXPECT_EQ(Raw[0].ToolID, 3);
}

TEST_F(DevListTest, OneReportPacketIsDeliveredAsReceived)
{
    FakeDevice *d = PlugTool();
    MarkStreaming(d, 0);
    // A length of 20 fits one report, so the 65-byte report is passed on whole minus its report
    // ID: 64 bytes, padding included.
    const Report r = Streamed(0, 0, 20, 20, 1, 65);
    Hid->Deliver(d, r);
    ASSERT_EQ(Streams.size(), 1u);
    EXPECT_EQ(Streams[0].Size, 64);
    EXPECT_EQ(Streams[0].Bytes, std::vector<uint8_t>(r.begin() + 1, r.end()));
    EXPECT_EQ(Counter(), "1");
}

TEST_F(DevListTest, LongStreamingReassemblesEveryChunk)
{
    // Each case gives the packet length, the last chunk number, and how many bytes of each 32-byte
    // chunk belong to the packet. For example, 70 bytes need 32 + 32 + 6, and the final chunk's
    // other 26 bytes are ignored.
    struct Case { uint16_t length; int32_t lastChunk; std::vector<int> chunkBytes; };
    const Case cases[] = {
        {64, 1, {32, 32}},
        {70, 2, {32, 32, 6}},
        {96, 2, {32, 32, 32}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        Streams.clear();
        Missed.clear();
        // Every case rebuilds the controller and list in place of the fixture's, so counters start
        // again at "0".
        auto controller = std::make_unique<FakeController>();
        Hid = controller.get();
        List = std::make_unique<TTolvexDevList>(std::move(controller));
        List->Activate();
        List->OnStreaming = [this](uint16_t size, uint8_t id, const uint8_t *data) {
            Streams.push_back({size, id, std::vector<uint8_t>(data, data + size)});
        };
        List->OnStreamingDataMissed = [this](uint8_t id) { Missed.push_back(id); };
        FakeDevice *d = PlugTool();
        MarkStreaming(d, 1);
        MarkLongStreaming(c.length, c.lastChunk);
        // Two packets are sent, with counters 0 and 1, and byte 3 holds the chunk number.
        for (int packet = 0; packet < 2; ++packet) {
            int value = packet * 100;
            for (size_t chunk = 0; chunk < c.chunkBytes.size(); ++chunk) {
                Hid->Deliver(d, Streamed(1, static_cast<uint8_t>(packet), static_cast<uint8_t>(chunk), 32,
                                         static_cast<uint8_t>(value)));
                // Each chunk's values continue from the last byte the packet uses, so a
                // reassembled packet counts up without gaps. For 70 bytes, packet 1 runs from 100
                // to 169.
                value += c.chunkBytes[chunk];
            }
        }
        ASSERT_EQ(Streams.size(), 2u);
        for (int packet = 0; packet < 2; ++packet) {
            const Delivered &e = Streams[static_cast<size_t>(packet)];
            // The event holds three header bytes before the data, and in this mode byte 2 reads
            // 0xFF instead of a length.
            ASSERT_EQ(e.Size, c.length + 3);
            EXPECT_EQ(e.Bytes[0], 0x1F);
            EXPECT_EQ(e.Bytes[1], packet);
            EXPECT_EQ(e.Bytes[2], 0xFF);
            for (int i = 0; i < c.length; ++i)
                ASSERT_EQ(e.Bytes[static_cast<size_t>(3 + i)], static_cast<uint8_t>(packet * 100 + i)) << i;
        }
        EXPECT_EQ(Counter(), "2");
        EXPECT_TRUE(Missed.empty());
    }
}

TEST_F(DevListTest, OutOfSequenceChunkDropsThePacket)
{
    FakeDevice *d = PlugTool();
    MarkStreaming(d, 1);
    MarkLongStreaming(70, 2);
    Hid->Deliver(d, Streamed(1, 0, 0, 32));
    Hid->Deliver(d, Streamed(1, 0, 2, 32)); // chunk 1 lost
    Hid->Deliver(d, Streamed(1, 0, 1, 32)); // now expects chunk 0
    // Both out-of-order chunks were discarded.
    EXPECT_TRUE(Streams.empty());
    // Dropped chunks do not even reach the unprocessed data event.
    EXPECT_EQ(Raw.size(), 1u);
    // No packet completed, so the counter still expects 0.
    EXPECT_EQ(Counter(), "0");

    // A clean run of chunks 0-2 then yields one 73-byte event (3 + 70) whose first data byte is 7.
    for (uint8_t chunk = 0; chunk < 3; ++chunk)
        Hid->Deliver(d, Streamed(1, 0, chunk, 32, 7));
    ASSERT_EQ(Streams.size(), 1u);
    EXPECT_EQ(Streams[0].Size, 73);
    EXPECT_EQ(Streams[0].Bytes[3], 7);
}

TEST_F(DevListTest, FirstChunkAfterACutPacketStartsTheNextPacket)
{
    FakeDevice *d = PlugTool();
    MarkStreaming(d, 1);
    MarkLongStreaming(70, 2);
    Hid->Deliver(d, Streamed(1, 0, 0, 32)); // packet 0 ends here
    // Chunk 0 of packet 1 restarts reassembly. Its counter of 1, where 0 was expected, raises the
    // missed event, and the counter then expects 2.
    for (uint8_t chunk = 0; chunk < 3; ++chunk)
        Hid->Deliver(d, Streamed(1, 1, chunk, 32, 9));
    ASSERT_EQ(Streams.size(), 1u);
    EXPECT_EQ(Streams[0].Bytes[1], 1);
    EXPECT_EQ(Streams[0].Bytes[3], 9);
    EXPECT_EQ(Missed, std::vector<uint8_t>{1}) << "the lost packet shows as a gap";
    EXPECT_EQ(Counter(), "2");
}

TEST_F(DevListTest, CounterWrapsAndGapsAreReported)
{
    FakeDevice *d = PlugTool();
    MarkStreaming(d, 2);
    // The counters start just below the wrap, and 254, 255, 0, 1 follow one another, so no gap is
    // seen and 2 is expected next. A length of 4 makes each report a whole packet.
    List->StreamingCounter().Counter[0] = QStringLiteral("254");
    for (uint8_t c : {254, 255, 0, 1})
        Hid->Deliver(d, Streamed(2, c, 4, 4));
    EXPECT_TRUE(Missed.empty());
    EXPECT_EQ(Counter(), "2");
    EXPECT_EQ(Streams.size(), 4u);

    // Counter 5, where 2 was expected, reports a miss for tool 2, still delivers the packet, and
    // resynchronises the expectation to 6.
    Hid->Deliver(d, Streamed(2, 5, 4, 4));
    EXPECT_EQ(Missed, std::vector<uint8_t>{2});
    EXPECT_EQ(Counter(), "6");
    EXPECT_EQ(Streams.size(), 5u);
}

TEST_F(DevListTest, MismatchesAfterAStreamingToolIsRemovedAreForgiven)
{
    FakeDevice *gone = PlugTool(0x0105, QStringLiteral("A"));
    FakeDevice *stays = PlugTool(0x0106, QStringLiteral("B"));
    MarkStreaming(gone, 1);
    MarkStreaming(stays, 2);
    Hid->Deliver(gone, Streamed(1, 0, 40, 32)); // half a packet of the gone tool

    // Unplugging a streaming tool removes its slot and its DevID and Counter entries, and lowers
    // the count. Streaming stays on for the remaining tool, and JustStopped is set.
    Hid->Unplug(gone);
    EXPECT_EQ(List->StreamingNumberOfDevices(), 1);
    EXPECT_EQ(List->GetStreamingDevice(0), nullptr);
    EXPECT_EQ(List->StreamingCounter().DevID, QStringList{"2"});
    EXPECT_TRUE(List->JustStopped());
    EXPECT_TRUE(List->IsStreaming());

    // Expected 0: the first mismatch resynchronises, and so does the next.
    Hid->Deliver(stays, Streamed(2, 5, 4, 4));
    // The first forgiven mismatch swaps JustStopped for JustFixed. The second, counter 9 against
    // the resynchronised 6, clears JustFixed without reporting a miss.
    EXPECT_TRUE(List->JustFixed());
    EXPECT_FALSE(List->JustStopped());
    Hid->Deliver(stays, Streamed(2, 9, 4, 4));
    EXPECT_FALSE(List->JustFixed());
    EXPECT_TRUE(Missed.empty());
    // Only the third mismatch, 20 against 10, is reported.
    Hid->Deliver(stays, Streamed(2, 20, 4, 4));
    EXPECT_EQ(Missed, std::vector<uint8_t>{2});
    // The gone tool's half packet was not completed by the other tool's reports.
    ASSERT_EQ(Streams.size(), 3u);
    for (const Delivered &e : Streams)
        EXPECT_EQ(e.Size, 7);

    Hid->Unplug(stays);
    // Removing the last streaming tool turns streaming off.
    EXPECT_FALSE(List->IsStreaming());
    EXPECT_EQ(List->StreamingNumberOfDevices(), 0);
}

TEST_F(DevListTest, StreamedReportsOfUnstartedToolsAreNotDelivered)
{
    FakeDevice *d = PlugTool();
    MarkStreaming(d, 1);
    // Only tool IDs registered by MarkStreaming have a counter. Reports from other tools are
    // withheld from OnStreaming but still seen raw, with the tool ID from their header.
    Hid->Deliver(d, Streamed(4, 0, 4, 4)); // tool ID 4 has no counter
    EXPECT_TRUE(Streams.empty());
    EXPECT_EQ(Raw.size(), 1u);
    EXPECT_EQ(Raw[0].ToolID, 4);
}

TEST_F(DevListTest, RawModePassesStreamedReportsUnchecked)
{
    FakeDevice *d = PlugTool();
    // In raw mode a stream report is passed on with tool ID 0 whatever its registration or
    // counter, while an ordinary reply is not streamed. Both still reach the raw event.
    List->SetRawStream(true);
    Hid->Deliver(d, Streamed(5, 77, 40, 4));
    Report reply = d->MakeReply(3, 0x0, 5, {1, 2});
    Hid->Deliver(d, reply);
    ASSERT_EQ(Streams.size(), 1u);
    EXPECT_EQ(Streams[0].Size, 7);
    EXPECT_EQ(Streams[0].ToolID, 0);
    EXPECT_EQ(Streams[0].Bytes[1], 77);
    EXPECT_EQ(Raw.size(), 2u);
}

TEST_F(DevListTest, EventAndErrorReports)
{
    FakeDevice *d = PlugTool();
    // Builds an 8-byte report with byte 1 as the type, byte 2 as a subtype, and bytes 4-5 as an
    // error code, high byte first.
    auto report = [](uint8_t b0, uint8_t b1, uint8_t b3 = 0, uint8_t b4 = 0) {
        return Report{0, b0, b1, 0, b3, b4, 0, 0};
    };
    // Not streaming: event reports pass, errors do not.
    Hid->Deliver(d, report(0x1B, 0xFF));
    Hid->Deliver(d, report(0x1B, 0x07));
    Hid->Deliver(d, report(0x1E, 0x01, 0x00, 0x05));
    // Of the two 0x1B reports only one is streamed, with tool ID 0, and the 0x1E error is not
    // raised.
    EXPECT_EQ(Streams.size(), 1u);
    EXPECT_EQ(Streams[0].ToolID, 0);
    EXPECT_TRUE(Errors.empty());

    // Streaming: an error with a zero high byte reaches the application, others do not.
    MarkStreaming(d, 1);
    Hid->Deliver(d, report(0x1E, 0x01, 0x00, 0xFE));
    // A high byte of 0x0C keeps this error from the application.
    Hid->Deliver(d, report(0x1E, 0x01, 0x0C, 0x05));
    EXPECT_EQ(Errors, std::vector<uint16_t>{0x00FE});
    // All five reports reach the raw event whatever happens to them otherwise.
    EXPECT_EQ(Raw.size(), 5u);
}

TEST_F(DevListTest, DeactivatedListNeitherHearsNorDelivers)
{
    FakeDevice *d = PlugTool();
    MarkStreaming(d, 0);
    // Deactivation stops listening: the fake refuses delivery, a direct CallOnDataEvent reaches
    // only the raw handler, and plugging raises no change event.
    List->Deactivate();
    EXPECT_FALSE(Hid->Deliver(d, Streamed(0, 0, 4, 4)));
    const Report r = Streamed(0, 0, 4, 4);
    List->CallOnDataEvent(d, 0, r.data() + 1, static_cast<uint16_t>(r.size() - 1));
    EXPECT_TRUE(Streams.empty());
    EXPECT_EQ(Raw.size(), 1u);
    const size_t changes = Changes.size();
    PlugTool(0x0106, QStringLiteral("X"));
    EXPECT_EQ(Changes.size(), changes);
    // Reactivation restores delivery, and since nothing was counted in the meantime, counter 0 is
    // still expected.
    List->Activate();
    EXPECT_TRUE(Hid->Deliver(d, Streamed(0, 0, 4, 4)));
    EXPECT_EQ(Streams.size(), 1u);
}

TEST_F(DevListTest, ReportsShorterThanTheirLayoutAreIgnored)
{
    FakeDevice *d = PlugTool();
    MarkStreaming(d, 1);
    // A whole-packet report announcing more data than it carries.
    Hid->Deliver(d, Streamed(1, 0, 20, 10));
    // A first report of a long packet cut short.
    Hid->Deliver(d, Streamed(1, 0, 40, 16));
    // Reports too short for the header.
    Hid->Deliver(d, Report{0, 0x1F, 0});
    Hid->Deliver(d, Report{0, 0x1F});
    Hid->Deliver(d, Report{0});
    // None of the five reports counted, so the counter still expects 0.
    EXPECT_TRUE(Streams.empty());
    EXPECT_TRUE(Missed.empty());
    EXPECT_EQ(Counter(), "0");

    // A middle report cut short throws away the packet it belonged to.
    Hid->Deliver(d, Streamed(1, 0, 70, 32));
    // This report says 38 bytes are still to come but holds only 20.
    Hid->Deliver(d, Streamed(1, 0, 38, 20));
    Hid->Deliver(d, Streamed(1, 0, 6, 6));
    EXPECT_EQ(Streams.size(), 1u); // the last report is a whole packet by itself
    EXPECT_EQ(Streams[0].Size, 9);
}

TEST_F(DevListTest, ReportsOverrunningTheirPacketAreRefused)
{
    FakeDevice *d = PlugTool();
    MarkStreaming(d, 1);
    // Bytes still to come never shrink: without a bound this would walk off the buffer.
    Hid->Deliver(d, Streamed(1, 0, 40, 32));
    // Each report claims 200 bytes still to come while adding 32, so 2000 of them pile 64000 bytes
    // onto one pending packet without ever completing it.
    for (int i = 0; i < 2000; ++i)
        Hid->Deliver(d, Streamed(1, 0, 200, 32));
    EXPECT_TRUE(Streams.empty());

    // A long-streaming length larger than the packet buffer can never be gathered.
    MarkLongStreaming(40000, 2000);
    Hid->Deliver(d, Streamed(1, 0, 0, 32));
    Hid->Deliver(d, Streamed(1, 0, 1, 32));
    EXPECT_TRUE(Streams.empty());
}

// Whatever lengths, chunk numbers and counters a faulty tool sends, nothing is read or
// written outside the report and the packet buffer (the sanitizers watch), and every
// event stays within what it points at.
TEST_F(DevListTest, HostileInputStaysInsideTheBuffers)
{
    // Two streaming tools let reports interleave between two pending packets.
    FakeDevice *d = PlugTool();
    FakeDevice *other = PlugTool(0x0106, QStringLiteral("O"));
    MarkStreaming(d, 1);
    MarkStreaming(other, 2);
    // A fixed seed makes every run replay the same sequence.
    std::mt19937 rng(731);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Long-stream lengths range from zero through one-report and multi-report sizes to values
    // beyond the buffer.
    const uint16_t lengths[] = {0, 1, 31, 32, 33, 64, 70, 255, 1000, 32765, 32766, 40000, 65535};
    // AnyByte leaves reports mostly random. ChunkNumbers forces long streaming with chunk numbers
    // 0-3 so that chunks can line up. StillToCome puts 33-255 in byte 3 so reports keep claiming
    // more data.
    enum { AnyByte, ChunkNumbers, StillToCome } mode = AnyByte;
    size_t reassembled = 0;
    for (int round = 0; round < 60000; ++round) {
        // Phases long enough for a run of "more to come" reports to fill the buffer.
        if (round % 2000 == 0) {
            // Every 2000 rounds a new mode and new settings are drawn, including last-chunk
            // numbers as low as -2 and raw mode one time in ten.
            mode = static_cast<decltype(mode)>(pick(0, 2));
            List->SetDoLongStream(mode == ChunkNumbers || pick(0, 3) == 0);
            List->SetLongStreamingLength(lengths[pick(0, std::size(lengths) - 1)]);
            List->SetLongStreamingPackets(pick(-2, 3000));
            List->SetRawStream(pick(0, 9) == 0);
        }
        // Only AnyByte shortens reports, one time in four, to 0-64 bytes after the report ID.
        const int size = mode == AnyByte && pick(0, 3) == 0 ? pick(0, 64) : 64;
        Report r(static_cast<size_t>(size + 1));
        for (size_t i = 1; i < r.size(); ++i)
            r[i] = static_cast<uint8_t>(pick(0, 255));
        // Byte 1 is usually forced to a stream header for tool 1 or 2 so reports get past the
        // header check; AnyByte leaves one in eight random.
        if (size >= 1 && (mode != AnyByte || pick(0, 7) != 0))
            r[1] = static_cast<uint8_t>((pick(1, 2) << 4) | 0x0F);
        if (size >= 3 && mode == ChunkNumbers)
            r[3] = static_cast<uint8_t>(pick(0, 3));
        if (size >= 3 && mode == StillToCome)
            r[3] = static_cast<uint8_t>(pick(33, 255));
        // One report in four goes to the second tool.
        Hid->Deliver(pick(0, 3) == 0 ? other : d, r);
        for (const Delivered &e : Streams) {
            ASSERT_LE(e.Size, TvxByteArraySize);
            // A single report carries at most 64 bytes after its ID, so a longer event can only
            // come from reassembly.
            reassembled += e.Size > 64;
        }
        Streams.clear();
        Raw.clear();
    }
    // The loop must have reached the reassembly, not only the refusals.
    EXPECT_GT(reassembled, 0u);
}

} // namespace
