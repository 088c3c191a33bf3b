// The exchange (message IDs, reply matching, its bounds and failures), tool selection,
// event relays and the streaming bookkeeping of the command component.

#include "HidToolRig.h"

#include <gtest/gtest.h>

using FakeHid::FakeDevice;
using FakeHid::Report;

namespace {

// A tick count that moves on by one millisecond every time it is read, so an exchange
// that keeps receiving reports still sees time pass.
class SteppingClock final : public Platform::IClock {
public:
    // Sleeping moves the count on by the full delay, so sleeps and clock reads both count toward
    // an exchange's limit.
    void Sleep(int ms) override { FTicks += static_cast<uint32_t>(ms); }
    // Post-increment: the first read gives 0, the next 1, and so on, so each read alone advances
    // time even when nothing sleeps.
    uint32_t TickCount() override { return FTicks++; }

private:
    uint32_t FTicks = 0;
};

// Reply with `before` (made from the written report) ahead of the real reply.
void ReplyAfter(FakeDevice *d, std::function<std::vector<Report>(const Report &)> before)
{
    // The replier is kept on the device and captures it by pointer. Each written report is
    // answered first by the reports from `before`, then by the proper reply carrying data byte
    // 0x5A, which the tests look for at Receive[4].
    d->Replier = [d, before](const Report &w) {
        std::vector<Report> out = before(w);
        out.push_back(d->ReplyTo(w, {0x5A}));
        return out;
    };
}

// Builds n copies of the same report, used to flood an exchange with identical reports.
std::vector<Report> Repeat(const Report &r, int n) { return std::vector<Report>(static_cast<size_t>(n), r); }

} // namespace

// ---- Message IDs ------------------------------------------------------------------------

TEST(HidToolExchange, MessageIDsRunFromTwoAndWrapAfter254)
{
    // Each SoftReset is one exchange writing one report, and byte 1 of each written report holds
    // its message ID.
    HidToolRig rig;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(rig.Tool->SoftReset(), 0);
    const auto &w = rig.Devices[0]->Written;
    ASSERT_EQ(w.size(), 256u);
    // IDs start at 2: report 0 carries 2 and report 252 carries 254.
    for (int i = 0; i < 253; ++i)
        EXPECT_EQ(w[static_cast<size_t>(i)][1], 2 + i);
    // Report 253 follows 254 with 1, not 0 or 255, and the count then goes on with 2 and 3.
    EXPECT_EQ(w[253][1], 1); // after 254
    EXPECT_EQ(w[254][1], 2);
    EXPECT_EQ(w[255][1], 3);
}

// ---- Reply matching ---------------------------------------------------------------------

TEST(HidToolExchange, ReplyMatching)
{
    // One row per scenario. Before builds the reports the tool sends ahead of the proper reply,
    // Result is what SoftReset must return, and GotReply says whether the 0x5A data must reach
    // Receive.
    struct Case {
        const char *Name;
        std::function<std::vector<Report>(FakeDevice *, const Report &)> Before;
        uint16_t Result;
        bool GotReply; // Receive holds the proper reply's data
    } cases[] = {
        {"reply at once", [](FakeDevice *, const Report &) { return std::vector<Report>{}; }, 0, true},
        {"streamed reports, even with the right ID, are skipped",
         [](FakeDevice *d, const Report &w) {
             // The 0xF reports are the streamed ones. There are 150 of them, more than the
             // 90-report limit, all carrying the sent ID, plus one with another ID, and all must
             // be passed over without ending the exchange.
             std::vector<Report> v = Repeat(d->MakeReply(w[1], 0xF), 150);
             v.push_back(d->MakeReply(0x33, 0xF));
             return v;
         },
         0, true},
        {"89 counted reports with other IDs, the right one is the 90th",
         [](FakeDevice *d, const Report &w) { return Repeat(d->MakeReply(static_cast<uint8_t>(w[1] + 1)), 89); }, 0,
         true},
        {"90 counted reports with other IDs fail",
         [](FakeDevice *d, const Report &w) { return Repeat(d->MakeReply(static_cast<uint8_t>(w[1] + 1)), 90); }, 3,
         false},
        {"streamed reports between counted ones do not count",
         [](FakeDevice *d, const Report &w) {
             // 89 counted reports with the next ID alternate with 89 streamed ones, 178 in all.
             // The exchange still succeeds, so only the counted ones move toward the limit.
             std::vector<Report> v;
             for (int i = 0; i < 89; ++i) {
                 v.push_back(d->MakeReply(static_cast<uint8_t>(w[1] + 1)));
                 v.push_back(d->MakeReply(w[1], 0xF));
             }
             return v;
         },
         0, true},
    };
    // Each case gets a fresh rig, so its first exchange sends message ID 2 and nothing carries
    // over from the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        HidToolRig rig;
        FakeDevice *d = rig.Devices[0];
        // The case is captured by reference, which holds because the rig and its replier end
        // within the same loop pass.
        ReplyAfter(d, [d, &c](const Report &w) { return c.Before(d, w); });
        EXPECT_EQ(rig.Tool->SoftReset(), c.Result);
        // 0 means the proper reply never reached Receive, as when the 90-report limit is hit
        // first.
        EXPECT_EQ(rig.Tool->Receive[4], c.GotReply ? 0x5A : 0);
    }
}

TEST(HidToolExchange, TypeDAcceptedWithAnyID)
{
    HidToolRig rig;
    FakeDevice *d = rig.Devices[0];
    // A type 0xD reply with ID 0x99, an ID never sent, is taken as the reply on the first read,
    // and its data byte lands at Receive[4].
    d->Replier = [d](const Report &) { return std::vector<Report>{d->MakeReply(0x99, 0xD, 0, {0x42})}; };
    EXPECT_EQ(rig.Tool->SoftReset(), 0);
    EXPECT_EQ(rig.Tool->Receive[4], 0x42);
    EXPECT_EQ(d->ReadCalls, 1);
}

TEST(HidToolExchange, ErrorReplyGivesItsCode)
{
    HidToolRig rig;
    // The device answers with an error reply carrying 0x0C05, and SoftReset hands that code back
    // instead of 0.
    HidToolRig::Fail(rig.Devices[0], 0x0C05);
    EXPECT_EQ(rig.Tool->SoftReset(), 0x0C05);
}

// A late reply to an earlier command is taken as it comes.
TEST(HidToolExchange, WithoutIDMatchingTheFirstReportIsTheReply)
{
    HidToolRig rig;
    FakeDevice *d = rig.Devices[0];
    // With matching off, the first report read is the reply. Here the one with ID 0x77 and data
    // 0x42 wins over the one with ID 2, the ID this first exchange actually sent, and the second
    // report is never read.
    rig.Tool->SetMatchMsgIDs(false);
    d->Replier = [d](const Report &) {
        return std::vector<Report>{d->MakeReply(0x77, 0x0, 0, {0x42}), d->MakeReply(2, 0x0, 0, {0x43})};
    };
    EXPECT_EQ(rig.Tool->SoftReset(), 0);
    EXPECT_EQ(rig.Tool->Receive[4], 0x42);
    EXPECT_EQ(d->ReadCalls, 1);
}

// ---- Failures and bounds ----------------------------------------------------------------

TEST(HidToolExchange, NoToolGivesTwoAndWritesNothing)
{
    // A rig with no tools gives 2, and so does a tool never bound to a device list.
    HidToolRig rig(0);
    EXPECT_EQ(rig.Tool->SoftReset(), 2);
    TTolvexHidTool unbound;
    EXPECT_EQ(unbound.SoftReset(), 2);
}

TEST(HidToolExchange, QueueNotFlushedGivesOne)
{
    HidToolRig rig;
    // A failed flush ends the exchange with 1 before anything is written, so the flush comes
    // before the write.
    rig.Devices[0]->FailFlush = true;
    EXPECT_EQ(rig.Tool->SoftReset(), 1);
    EXPECT_TRUE(rig.Devices[0]->Written.empty());
}

TEST(HidToolExchange, SilentToolTimesOutWithThree)
{
    HidToolRig rig;
    FakeDevice *d = rig.Devices[0];
    // With no replier the device never answers.
    d->Replier = nullptr;
    EXPECT_EQ(rig.Tool->SoftReset(), 3);
    // 1500 ms is the default read limit, as ReadThreadTimeout confirms below.
    EXPECT_EQ(rig.Clock.SleptMs(), 1500u);

    // The timed exchange replaces the limit for this one exchange only.
    EXPECT_EQ(rig.Tool->SendReceive(rig.Tool->Send, rig.Tool->Receive, 50), 3);
    // The 50 ms given to SendReceive is spent in full, bringing the total to 1550, while the
    // stored limit stays at 1500.
    EXPECT_EQ(rig.Clock.SleptMs(), 1550u);
    EXPECT_EQ(rig.Tool->ReadThreadTimeout(), 1500);
    // Once the device echoes again, the same short exchange succeeds.
    HidToolRig::Echo(d);
    EXPECT_EQ(rig.Tool->SendReceive(rig.Tool->Send, rig.Tool->Receive, 50), 0);
}

// A tool that streams but never answers must not hold the exchange beyond its limit.
TEST(HidToolExchange, StreamingToolThatNeverAnswersTimesOut)
{
    HidToolRig rig;
    // Installs the stepping clock for the whole platform, so each tick read during the exchange
    // moves time on.
    SteppingClock clock;
    Platform::SetClock(&clock);
    FakeDevice *d = rig.Devices[0];
    // Every written report is answered by 100000 streamed reports with the matching ID and no
    // proper reply.
    d->Replier = [d](const Report &w) { return Repeat(d->MakeReply(w[1], 0xF), 100000); };
    // With a 200 ms limit and one millisecond per clock read, the exchange must give up with 3
    // long before the flood is read, hence fewer than 1000 reads.
    rig.Tool->SetReadThreadTimeout(200);
    EXPECT_EQ(rig.Tool->SoftReset(), 3);
    EXPECT_LT(d->ReadCalls, 1000);
    // Puts the rig's clock back before the local SteppingClock goes out of scope, so the platform
    // keeps no pointer to it.
    Platform::SetClock(&rig.Clock);
}

// A tool unplugged during the exchange gives "USB Hardware not found", not a timeout.
TEST(HidToolExchange, ToolGoneMidExchangeGivesTwo)
{
    HidToolRig rig;
    FakeDevice *d = rig.Devices[0];
    // The replier unplugs the device and answers nothing, so the exchange sees the tool vanish
    // instead of waiting out its limit.
    d->Replier = [d](const Report &) {
        d->Plugged = false;
        return std::vector<Report>{};
    };
    EXPECT_EQ(rig.Tool->SoftReset(), 2);
    EXPECT_EQ(rig.Tool->SoftReset(), 2); // flush fails now, still not "queue not flushed"
    d->Plugged = true;
    // The tool is plugged in again but every write fails, and a failed write also gives the
    // missing-hardware code 2.
    d->FailWrite = true;
    EXPECT_EQ(rig.Tool->SoftReset(), 2);
}

TEST(HidToolExchange, WritesTheOutputReportLengthAndRaisesSendCommands)
{
    HidToolRig rig;
    FakeDevice *d = rig.Devices[0];
    // A 33-byte output report length makes each write 33 bytes long, whatever the size of the
    // command buffer.
    d->OutLen = 33;
    std::vector<Report> sent;
    // Copies the first 40 bytes of the buffer handed to OnSendCommands, so that buffer must be at
    // least 40 bytes long.
    rig.Tool->OnSendCommands = [&sent](const TTvxByteArray &c) { sent.emplace_back(c.begin(), c.begin() + 40); };
    EXPECT_EQ(rig.Tool->SetCTID(9), 0);
    ASSERT_EQ(d->Written.size(), 1u);
    EXPECT_EQ(d->Written[0].size(), 33u);
    ASSERT_EQ(sent.size(), 1u);
    // The first 33 bytes of the raised buffer match the written report byte for byte, and byte 1
    // is message ID 2, the first exchange's.
    EXPECT_EQ(Report(sent[0].begin(), sent[0].begin() + 33), d->Written[0]);
    EXPECT_EQ(sent[0][1], 2);
}

// ---- Tool selection ---------------------------------------------------------------------

TEST(HidToolSelection, IndexPastTheLastToolTalksToToolZero)
{
    // Four tools, with index 3 selected.
    HidToolRig rig(4);
    ASSERT_TRUE(rig.Tool->SetCurrentDevice(3));
    rig.Hid->Unplug(rig.Devices[2]);
    rig.Hid->Unplug(rig.Devices[3]);
    // After tools 2 and 3 are unplugged only indices 0 and 1 remain, so the stored index 3 points
    // past the end.
    ASSERT_EQ(rig.List->HidDevices().Count, 2);
    // The exchange goes to tool 0, not tool 1, and the stored index falls back to 0.
    EXPECT_EQ(rig.Tool->SoftReset(), 0);
    EXPECT_EQ(rig.Devices[0]->Written.size(), 1u);
    EXPECT_TRUE(rig.Devices[1]->Written.empty());
    EXPECT_EQ(rig.Tool->CurrentDeviceIndex(), 0);
    // Selection checks against the current list: 2 is now past the end and -1 is below it, so both
    // are refused.
    EXPECT_FALSE(rig.Tool->SetCurrentDevice(2));
    EXPECT_FALSE(rig.Tool->SetCurrentDevice(-1));
}

TEST(HidToolSelection, PinnedSerialFollowsItsToolAcrossRescans)
{
    // An unknown serial is refused, while S2 is found at index 1.
    HidToolRig rig(3);
    EXPECT_FALSE(rig.Tool->SetCurrentSerial(QStringLiteral("nope")));
    ASSERT_TRUE(rig.Tool->SetCurrentSerial(QStringLiteral("S2")));
    EXPECT_EQ(rig.Tool->CurrentDeviceIndex(), 1);
    FakeDevice *s2 = rig.Devices[1];
    FakeDevice *s3 = rig.Devices[2];
    rig.Hid->Unplug(rig.Devices[0]); // S2 moves to index 0; index 1 is now S3
    // The pinned serial, not the stale index 1, decides where the exchange goes, and the index is
    // updated to S2's new place.
    EXPECT_EQ(rig.Tool->SoftReset(), 0);
    EXPECT_EQ(s2->Written.size(), 1u);
    EXPECT_TRUE(s3->Written.empty());
    EXPECT_EQ(rig.Tool->CurrentDeviceIndex(), 0);
    EXPECT_EQ(rig.Tool->SelectedSerialNumber(), QStringLiteral("S2"));

    // An empty serial clears the pin and succeeds, leaving the index where it was.
    EXPECT_TRUE(rig.Tool->SetCurrentSerial(QString()));
    EXPECT_EQ(rig.Tool->CurrentDeviceIndex(), 0);
}

TEST(HidToolSelection, ReselectFindsTheSameDeviceObject)
{
    HidToolRig rig(3);
    // Index 2 holds the tool with serial S3.
    ASSERT_TRUE(rig.Tool->SetCurrentDevice(2));
    EXPECT_TRUE(rig.Tool->DeviceSelected());
    rig.Hid->Unplug(rig.Devices[0]);
    // After tool 0 leaves, reselecting finds the same device object one place lower, at index 1,
    // with its serial and IDs unchanged.
    EXPECT_TRUE(rig.Tool->ReselectDevice());
    EXPECT_EQ(rig.Tool->CurrentDeviceIndex(), 1);
    EXPECT_EQ(rig.Tool->CurrentDevice(), rig.Devices[2]);
    EXPECT_EQ(rig.Tool->SerialNumber(), QStringLiteral("S3"));
    EXPECT_EQ(rig.Tool->VendorID(), 0x2150);
    EXPECT_EQ(rig.Tool->ProductID(), 0x0105);
    // Once that tool is gone as well, reselecting fails and nothing stays selected.
    rig.Hid->Unplug(rig.Devices[2]);
    EXPECT_FALSE(rig.Tool->ReselectDevice());
    EXPECT_FALSE(rig.Tool->DeviceSelected());
}

// ---- Event relays -----------------------------------------------------------------------

TEST(HidToolRelays, DevListEventsReachTheToolsEventsAndAreClearedOnDestruction)
{
    HidToolRig rig;
    std::vector<uint16_t> sizes, errors;
    std::vector<uint8_t> missed;
    // Handlers are set on the tool, and the list's own handlers, checked next, forward to them.
    rig.Tool->OnStreaming = [&](uint16_t size, uint8_t, const uint8_t *) { sizes.push_back(size); };
    rig.Tool->OnStreamingError = [&](uint16_t code) { errors.push_back(code); };
    rig.Tool->OnStreamingDataMissed = [&](uint8_t id) { missed.push_back(id); };
    ASSERT_TRUE(rig.List->OnStreaming && rig.List->OnStreamingError && rig.List->OnStreamingDataMissed);
    // Raising each list event once gives exactly one call, with its value, to the matching tool
    // handler.
    rig.List->OnStreaming(7, 1, nullptr);
    rig.List->OnStreamingError(0x0C03);
    rig.List->OnStreamingDataMissed(4);
    EXPECT_EQ(sizes, std::vector<uint16_t>{7});
    EXPECT_EQ(errors, std::vector<uint16_t>{0x0C03});
    EXPECT_EQ(missed, std::vector<uint8_t>{4});

    // After a list handler is cleared, AssignDevListEvent sets it again.
    rig.List->OnStreaming = nullptr;
    EXPECT_TRUE(rig.Tool->AssignDevListEvent());
    EXPECT_TRUE(rig.List->OnStreaming);

    // Destroying the tool clears all three list handlers, so the list keeps no callbacks into the
    // freed tool.
    rig.Tool.reset();
    EXPECT_FALSE(rig.List->OnStreaming);
    EXPECT_FALSE(rig.List->OnStreamingError);
    EXPECT_FALSE(rig.List->OnStreamingDataMissed);
}

// ---- Streaming bookkeeping --------------------------------------------------------------

TEST(HidToolStreaming, StartRecordsTheToolAndASecondStartChangesNothing)
{
    // A successful start gives the tool slot 0 in the list, holding its device, its ID 3 and a
    // counter entry of "0", all kept as strings in the counter.
    HidToolRig rig;
    TTvxByteArray list{};
    EXPECT_EQ(rig.Tool->StartStreaming(4, list), 0);
    TTolvexDevList &l = *rig.List;
    EXPECT_TRUE(l.IsStreaming());
    EXPECT_EQ(l.StreamingNumberOfDevices(), 1);
    EXPECT_EQ(l.GetStreamingDevice(0), rig.Devices[0]);
    EXPECT_EQ(l.GetStreamingDeviceID(0), 3);
    EXPECT_EQ(l.StreamingCounter().DevID, QStringList{QStringLiteral("3")});
    EXPECT_EQ(l.StreamingCounter().Counter, QStringList{QStringLiteral("0")});

    // A second start on the same tool returns 8, as does a long start, and neither writes a report
    // nor takes a second slot.
    const size_t written = rig.Devices[0]->Written.size();
    EXPECT_EQ(rig.Tool->StartStreaming(4, list), 8);
    EXPECT_EQ(rig.Tool->StartLongStreaming(list), 8);
    EXPECT_EQ(rig.Devices[0]->Written.size(), written);
    EXPECT_EQ(l.StreamingNumberOfDevices(), 1);
    EXPECT_EQ(l.GetStreamingDevice(1), nullptr);
    EXPECT_EQ(l.StreamingCounter().DevID.size(), 1);
}

TEST(HidToolStreaming, StopForgetsTheCounterAndSetsJustStopped)
{
    HidToolRig rig;
    TTvxByteArray list{};
    // Sets a 70-byte long-streaming length before the start.
    ASSERT_EQ(rig.Tool->SetLongStreamingLength(70), 0);
    ASSERT_EQ(rig.Tool->StopStreaming(), 0); // learns LastDevID, as callers do
    ASSERT_EQ(rig.Tool->StartLongStreaming(list), 0);
    TTolvexDevList &l = *rig.List;
    EXPECT_TRUE(l.DoLongStream());
    // 70 bytes give 2 packets here, and the table test below checks more lengths.
    EXPECT_EQ(l.LongStreamingPackets(), 2);
    // Clears the flag first, so the check after the stop shows that the stop set it.
    l.SetJustStopped(false);

    // A confirmed stop empties the slot, both counter lists and the long-stream flag.
    EXPECT_EQ(rig.Tool->StopStreaming(), 0);
    EXPECT_FALSE(l.IsStreaming());
    EXPECT_FALSE(l.DoLongStream());
    EXPECT_EQ(l.StreamingNumberOfDevices(), 0);
    EXPECT_EQ(l.GetStreamingDevice(0), nullptr);
    EXPECT_TRUE(l.StreamingCounter().DevID.isEmpty());
    EXPECT_TRUE(l.StreamingCounter().Counter.isEmpty());
    EXPECT_TRUE(l.JustStopped());
    // Streaming can start again.
    EXPECT_EQ(rig.Tool->StartStreaming(4, list), 0);
}

// The tool's slot is given up even when the tool does not confirm the stop.
TEST(HidToolStreaming, FailedStopStillFreesTheSlot)
{
    HidToolRig rig;
    TTvxByteArray list{};
    ASSERT_EQ(rig.Tool->StartStreaming(4, list), 0);
    // The tool now answers the stop with error 0x0D01.
    HidToolRig::Fail(rig.Devices[0], 0x0D01);
    // The error code is returned, yet the slot is freed, as the checks below show.
    EXPECT_EQ(rig.Tool->StopStreaming(), 0x0D01);
    EXPECT_EQ(rig.List->GetStreamingDevice(0), nullptr);
    EXPECT_EQ(rig.List->StreamingNumberOfDevices(), 0);
    EXPECT_EQ(rig.List->StreamingCounter().DevID.size(), 1); // only a confirmed stop drops it
}

TEST(HidToolStreaming, TwoToolsStreamInTheirOwnSlots)
{
    HidToolRig rig(2);
    // The second tool echoes with 5 as its ID, so the two slots can be told apart.
    HidToolRig::Echo(rig.Devices[1], 5);
    TTvxByteArray list{};
    ASSERT_EQ(rig.Tool->StartStreaming(4, list), 0);
    ASSERT_TRUE(rig.Tool->SetCurrentDevice(1));
    // Starting on the second tool fills slot 1 and appends its ID to the counter.
    ASSERT_EQ(rig.Tool->StartStreaming(4, list), 0);
    TTolvexDevList &l = *rig.List;
    EXPECT_EQ(l.StreamingNumberOfDevices(), 2);
    EXPECT_EQ(l.GetStreamingDevice(1), rig.Devices[1]);
    EXPECT_EQ(l.GetStreamingDeviceID(1), 5);
    EXPECT_EQ(l.StreamingCounter().DevID, (QStringList{QStringLiteral("3"), QStringLiteral("5")}));

    ASSERT_TRUE(rig.Tool->SetCurrentDevice(0));
    // Stopping tool 0 removes only its entry, and the second tool keeps slot 1 instead of moving
    // to slot 0.
    EXPECT_EQ(rig.Tool->StopStreaming(), 0);
    EXPECT_TRUE(l.IsStreaming()); // the other tool still streams
    EXPECT_EQ(l.StreamingCounter().DevID, QStringList{QStringLiteral("5")});
    EXPECT_EQ(l.GetStreamingDevice(1), rig.Devices[1]);
}

// Without a tool there is nothing streaming: the start fails for the missing hardware.
TEST(HidToolStreaming, NoToolIsNotAlreadyStreaming)
{
    HidToolRig rig(0);
    TTvxByteArray list{};
    // With no tools both starts return 2, the missing-hardware code, rather than 8, and no slot is
    // taken.
    EXPECT_EQ(rig.Tool->StartStreaming(4, list), 2);
    EXPECT_EQ(rig.Tool->StartLongStreaming(list), 2);
    EXPECT_FALSE(rig.List->IsStreaming());
    EXPECT_EQ(rig.List->StreamingNumberOfDevices(), 0);
}

// With a separate setup list the last chunk number comes from the data length.
TEST(HidToolStreaming, LongStreamingPacketsFromTheDataLength)
{
    // Lengths 64, 70 and 20 give 1, 2 and 0 packets, each checked in a fresh rig.
    for (auto [length, packets] : {std::pair{64, 1}, std::pair{70, 2}, std::pair{20, 0}}) {
        SCOPED_TRACE(length);
        HidToolRig rig;
        TTvxByteArray list{};
        ASSERT_EQ(rig.Tool->SetLongStreamingLength(static_cast<uint16_t>(length), 40), 0);
        ASSERT_EQ(rig.Tool->StartLongStreaming(list), 0);
        EXPECT_EQ(rig.List->LongStreamingPackets(), packets);
        EXPECT_EQ(rig.Devices[0]->Written.size(), 3u); // length, then setup chunks 0 and 1
    }
}
