/*
 * Tests SocketController against a FakeServer that listens on a Unix-domain stream socket in a
 * temporary directory and speaks frames of one type byte, a two-byte big-endian payload length and
 * the payload. The fixture makes the server listen before the controller exists, so SetUp can
 * accept the controller's connection. Anything the controller's reader posts (arrival, change,
 * streamed data) reaches the test's handlers only when the ManualDispatcher runs it. ReadReport
 * and WriteReport, by contrast, work on the calling thread. The cases cover attach (0x01), detach
 * (0x02), output (0x03) and input (0x04) frames, a lost connection, malformed frames and a server
 * that stops reading, plus one round trip through SocketToolServer.
 */
#include "link/hid/ManualDispatcher.h"
#include "link/hid/SocketController.h"
#include "link/hid/SocketToolServer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Hid;
using Bytes = std::vector<uint8_t>;

namespace {

// A tool server written against the frame layout byte by byte, independent of the
// backend's own encoder.
class FakeServer {
public:
    // Opens, binds and listens with a backlog of one. A failure only records a test failure, so
    // the object still exists with whatever descriptor the calls left.
    explicit FakeServer(const std::string &path)
    {
        FListen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // address{} zeroes sun_path and at most size-1 bytes are copied, so the path stays
        // NUL-terminated; a longer path is cut short.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(FListen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(FListen, 1) != 0)
            ADD_FAILURE() << "cannot listen on " << path;
    }
    ~FakeServer()
    {
        CloseClient();
        ::close(FListen);
    }

    // Waits with poll for a pending connection and returns false on timeout or poll error without
    // calling accept; otherwise it keeps the accepted descriptor in FClient.
    bool Accept(int timeoutMs = 3000)
    {
        pollfd fd{FListen, POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) != 1)
            return false;
        FClient = ::accept(FListen, nullptr, nullptr);
        return FClient >= 0;
    }
    // Resetting to -1 makes a second call, such as the one in the destructor, a no-op.
    void CloseClient()
    {
        if (FClient >= 0)
            ::close(FClient);
        FClient = -1;
    }
    // One write call; anything short of the whole buffer fails the test, and ASSERT returns from
    // this void helper.
    void Send(const Bytes &bytes) { ASSERT_EQ(::write(FClient, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Header is type, high length byte, low length byte; a 66-byte payload gives {type, 0x00,
    // 0x42}. Only the low 16 bits of the size are kept.
    static Bytes Frame(uint8_t type, const Bytes &payload)
    {
        Bytes frame{type, uint8_t(payload.size() >> 8), uint8_t(payload.size())};
        frame.insert(frame.end(), payload.begin(), payload.end());
        return frame;
    }
    // Reads exactly n bytes or fails after timeoutMs.
    Bytes Read(size_t n, int timeoutMs = 3000)
    {
        Bytes out(n);
        size_t done = 0;
        while (done < n) {
            pollfd fd{FClient, POLLIN, 0};
            // Each poll gets the full timeoutMs, so data arriving in pieces can stretch the total
            // wait past it.
            if (::poll(&fd, 1, timeoutMs) != 1)
                break;
            const ssize_t got = ::read(FClient, out.data() + done, n - done);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        out.resize(done);
        return out;
    }

private:
    int FListen = -1;
    int FClient = -1;
};

// Payload layout: device number, vendor ID 0x2150 and product ID 0x0105 big-endian, input and
// output report lengths big-endian, product name, a NUL, then the serial, which ends at the
// frame's end without a terminator.
Bytes AttachPayload(uint8_t number, uint16_t inLength, uint16_t outLength, const char *product, const char *serial)
{
    Bytes p{number, 0x21, 0x50, 0x01, 0x05, uint8_t(inLength >> 8), uint8_t(inLength), uint8_t(outLength >> 8), uint8_t(outLength)};
    p.insert(p.end(), product, product + std::strlen(product));
    p.push_back(0);
    p.insert(p.end(), serial, serial + std::strlen(serial));
    return p;
}

// Member order matters: dir, then path, then server, so the socket listens before SetUp builds the
// controller. Destruction runs in reverse, so the controller goes before the dispatcher and the
// server.
struct SocketFixture : ::testing::Test {
    QTemporaryDir dir;
    std::string path = (dir.path() + "/tool.sock").toStdString();
    FakeServer server{path};
    ManualDispatcher dispatcher;
    std::unique_ptr<SocketController> controller;
    std::vector<std::string> events;
    std::vector<Bytes> delivered;

    void SetUp() override
    {
        controller = std::make_unique<SocketController>(dispatcher, QString::fromStdString(path));
        controller->OnArrival = [this] { events.push_back("arrival"); };
        controller->OnDeviceChange = [this] { events.push_back("change"); };
        // Stores the report ID followed by the data, so each entry reads like a whole report.
        controller->OnData = [this](IHidDevice *, uint8_t id, const uint8_t *data, uint16_t size) {
            Bytes r{id};
            r.insert(r.end(), data, data + size);
            delivered.push_back(r);
        };
        // Fails the test unless the controller connected within the default 3 s.
        ASSERT_TRUE(server.Accept());
    }

    // Wait for the controller's reader to post, then run what it posted.
    void RunPosted()
    {
        ASSERT_TRUE(dispatcher.WaitPending(3000));
        dispatcher.RunAll();
    }

    // Attaches device number 5, runs the posted arrival and checks out the one listed device;
    // returns nullptr if the list does not hold exactly one.
    IHidDevice *AttachOne(uint16_t inLength = 65, uint16_t outLength = 65)
    {
        server.Send(FakeServer::Frame(0x01, AttachPayload(5, inLength, outLength, "LK410", "SN1")));
        RunPosted();
        auto list = controller->Enumerate();
        EXPECT_EQ(list.size(), 1u);
        if (list.size() != 1)
            return nullptr;
        EXPECT_TRUE(controller->CheckOut(list[0]));
        return list[0];
    }

    // Polls every 10 ms, up to 300 times (about 3 s). It returns true only on the exact count, so
    // an extra rejection also fails.
    bool WaitRejected(int count)
    {
        for (int i = 0; i < 300 && controller->RejectedFrames() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return controller->RejectedFrames() == count;
    }
};

} // namespace

TEST_F(SocketFixture, AttachCommandReplyStreamAndDetach)
{
    IHidDevice *device = AttachOne();
    ASSERT_TRUE(device);
    // One attach raises arrival, then change, in that order.
    EXPECT_EQ(events, (std::vector<std::string>{"arrival", "change"}));
    EXPECT_EQ(device->VendorID(), 0x2150);
    EXPECT_EQ(device->ProductID(), 0x0105);
    EXPECT_EQ(device->ProductName(), "LK410");
    EXPECT_EQ(device->SerialNumber(), "SN1");
    EXPECT_EQ(device->InputReportLength(), 65);
    EXPECT_EQ(device->OutputReportLength(), 65);

    // The tool answers from its own thread while this one is blocked in the read, as the
    // GUI thread is during an exchange.
    auto tool = std::async(std::launch::async, [this] {
        // Expects 3 header bytes, the device number and the whole 65-byte output report: 69 bytes.
        Bytes frame = server.Read(3 + 1 + 65);
        if (frame.size() == 69 && frame[0] == 0x03) {
            Bytes reply(65, 0);
            reply[1] = 0x10;
            // frame[3] is the device number and frame[4] is command[0], so frame[5] is command[1],
            // the 9 checked below.
            reply[2] = frame[5]; // message ID
            reply[4] = 0x42;
            Bytes payload{5};
            payload.insert(payload.end(), reply.begin(), reply.end());
            server.Send(FakeServer::Frame(0x04, payload));
        }
        return frame;
    });
    // Flushing first leaves only the reply below for ReadReport.
    ASSERT_TRUE(device->FlushQueue());
    const uint8_t command[5] = {0, 9, 0x13, 1, 0x77};
    ASSERT_TRUE(device->WriteReport(command, 5));
    uint8_t reply[65];
    ASSERT_EQ(device->ReadReport(reply, 65, 3000), 65);
    EXPECT_EQ(reply[1], 0x10);
    EXPECT_EQ(reply[2], 9);
    EXPECT_EQ(reply[4], 0x42);

    const Bytes sent = tool.get();
    ASSERT_EQ(sent.size(), 69u) << "whole output report of the announced length";
    // Length 0x0042 is 66: the device number plus the 65-byte report.
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 4), (Bytes{0x03, 0x00, 0x42, 5}));
    EXPECT_EQ(Bytes(sent.begin() + 4, sent.begin() + 9), Bytes(command, command + 5));
    // The 5-byte command is padded with 65 - 5 = 60 zeros.
    EXPECT_EQ(std::count(sent.begin() + 9, sent.end(), 0), 60);

    // A streamed report reaches the data handler.
    Bytes stream{5, 0, 0x0F, 3, 32};
    // Device number plus a 65-byte report of ID 0: 1 + 65 = 66 bytes.
    stream.resize(66, 0xAB);
    server.Send(FakeServer::Frame(0x04, stream));
    // The reply read above was also handed to OnData, so two deliveries are expected; this waits
    // up to about 3 s for both.
    for (int i = 0; i < 300 && delivered.size() < 2; ++i) {
        dispatcher.WaitPending(10);
        dispatcher.RunAll();
    }
    ASSERT_EQ(delivered.size(), 2u) << "the reply, then the streamed report";
    EXPECT_EQ(delivered[0][1], 0x10);
    EXPECT_EQ(delivered[0][2], 9);
    // The delivered record is the stream without its leading device number.
    EXPECT_EQ(delivered[1], Bytes(stream.begin() + 1, stream.end()));

    server.Send(FakeServer::Frame(0x02, {5}));
    RunPosted();
    EXPECT_EQ(events.back(), "change");
    EXPECT_EQ(std::count(events.begin(), events.end(), "arrival"), 1);
    EXPECT_TRUE(controller->Enumerate().empty());
    EXPECT_FALSE(device->IsPluggedIn());
    EXPECT_FALSE(device->WriteReport(command, 5));
    EXPECT_EQ(device->ReadReport(reply, 65, 1000), 65) << "what came before the detach still reads";
    // Once the queue is drained, a read of the detached device fails at once with -1 instead of
    // waiting for its timeout.
    EXPECT_EQ(device->ReadReport(reply, 65, 1000), -1);
    // The object stays valid after detach until it is released.
    controller->Release(device);
}

TEST_F(SocketFixture, DetachDuringABlockedReadEndsItWithoutTheEventLoop)
{
    IHidDevice *device = AttachOne();
    ASSERT_TRUE(device);
    // The dispatcher is never run during this read, so only the controller's reader thread can end
    // it when the detach arrives.
    std::thread tool([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        server.Send(FakeServer::Frame(0x02, {5}));
    });
    uint8_t buffer[65];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(device->ReadReport(buffer, 65, 10000), -1);
    // Far below the 10 s timeout, so the detach, not the timeout, ended the read.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    tool.join();
}

TEST_F(SocketFixture, LostConnectionDetachesEveryDevice)
{
    server.Send(FakeServer::Frame(0x01, AttachPayload(1, 65, 65, "A", "1")));
    server.Send(FakeServer::Frame(0x01, AttachPayload(2, 65, 65, "B", "2")));
    // Each attach can be posted separately, so this runs posted work until both are listed.
    while (controller->Enumerate().size() < 2)
        RunPosted();
    auto list = controller->Enumerate();
    // Half a frame, then the server goes.
    server.Send({0x04, 0x00, 0x41, 1});
    server.CloseClient();
    // The device list empties without running the dispatcher; only the change event waits for
    // RunAll.
    for (int i = 0; i < 300 && !controller->Enumerate().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(controller->Enumerate().empty());
    dispatcher.RunAll();
    EXPECT_EQ(events.back(), "change");
    for (IHidDevice *d : list) {
        EXPECT_FALSE(d->IsPluggedIn());
        controller->Release(d);
    }
    // It connects again when the server is back.
    ASSERT_TRUE(server.Accept());
    server.Send(FakeServer::Frame(0x01, AttachPayload(1, 65, 65, "A", "1")));
    RunPosted();
    EXPECT_EQ(controller->Enumerate().size(), 1u);
}

TEST_F(SocketFixture, MalformedFramesAreRejectedAndTheStreamStaysInStep)
{
    // Report lengths of 9 let the inputs below be one byte too long with a small payload.
    IHidDevice *device = AttachOne(9, 9);
    ASSERT_TRUE(device);
    // Device number 5 followed by 10 report bytes, one more than the announced input length of 9.
    const Bytes tooLongInput = [] { Bytes p(11, 0); p[0] = 5; return p; }();
    const struct {
        const char *name;
        Bytes frame;
    } cases[] = {
        {"attach too short", FakeServer::Frame(0x01, {7, 0x21, 0x50, 0x01})},
        {"attach without string separator", FakeServer::Frame(0x01, {7, 0x21, 0x50, 0x01, 0x05, 0, 65, 0, 65, 'A', 'B'})},
        {"attach with input length 0", FakeServer::Frame(0x01, AttachPayload(7, 0, 65, "A", "1"))},
        {"attach with output length 0", FakeServer::Frame(0x01, AttachPayload(7, 65, 0, "A", "1"))},
        {"attach with a huge input length", FakeServer::Frame(0x01, AttachPayload(7, 60000, 65, "A", "1"))},
        {"detach without a number", FakeServer::Frame(0x02, {})},
        {"detach of an unknown number", FakeServer::Frame(0x02, {7})},
        {"input for an unknown number", FakeServer::Frame(0x04, {7, 0, 1, 2})},
        {"input without a report", FakeServer::Frame(0x04, {5})},
        {"input with no payload", FakeServer::Frame(0x04, {})},
        {"input longer than the announced length", FakeServer::Frame(0x04, tooLongInput)},
        {"output sent to the program", FakeServer::Frame(0x03, {5, 0, 1})},
        {"unknown type", FakeServer::Frame(0x7F, Bytes(300, 0x55))},
    };
    // Each frame must raise the rejected count by exactly one before the next is sent. The
    // 300-byte unknown frame then shows its length is used to skip the payload.
    int rejected = 0;
    for (const auto &c : cases) {
        server.Send(c.frame);
        ++rejected;
        EXPECT_TRUE(WaitRejected(rejected)) << c.name;
    }
    EXPECT_EQ(controller->Enumerate().size(), 1u);
    EXPECT_TRUE(device->IsPluggedIn());

    // A valid 9-byte report after all the rejections shows the reader is still at a frame
    // boundary.
    server.Send(FakeServer::Frame(0x04, {5, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    uint8_t buffer[64];
    ASSERT_EQ(device->ReadReport(buffer, 64, 3000), 9);
    EXPECT_EQ(buffer[8], 8);
    dispatcher.RunAll();
    // Skips the arrival and change from AttachOne; no rejected attach may raise another arrival.
    EXPECT_TRUE(std::find(events.begin() + 2, events.end(), "arrival") == events.end());
}

TEST(SocketToolServer, ServesTheControllerBothWays)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/sim.sock";
    SocketToolServer server;
    std::promise<Bytes> output;
    // Records the device number plus the output report, then replies with a 33-byte input whose
    // byte 1 echoes the report's byte 1.
    server.OnOutput = [&](uint8_t number, const uint8_t *report, int length) {
        Bytes r{number};
        r.insert(r.end(), report, report + length);
        output.set_value(r);
        Bytes reply(33, 0);
        reply[1] = report[1];
        server.SendInput(number, reply.data(), int(reply.size()));
    };
    // The server listens before the controller is built, so the controller can connect at once.
    ASSERT_TRUE(server.Listen(path));

    ManualDispatcher dispatcher;
    SocketController controller(dispatcher, path);
    ASSERT_TRUE(server.WaitForClient(3000));
    DeviceInfo info;
    info.VendorID = 0x04D8;
    info.ProductID = 0xFE04;
    // A non-ASCII product name checks that the text survives the round trip unchanged.
    info.Product = QStringLiteral("Tölvex sim");
    info.Serial = QStringLiteral("SIM-1");
    info.InputReportLength = 33;
    info.OutputReportLength = 17;
    ASSERT_TRUE(server.SendAttach(200, info));
    ASSERT_TRUE(dispatcher.WaitPending(3000));
    dispatcher.RunAll();
    auto list = controller.Enumerate();
    ASSERT_EQ(list.size(), 1u);
    IHidDevice *device = list[0];
    EXPECT_EQ(device->ProductName(), info.Product);
    EXPECT_EQ(device->SerialNumber(), "SIM-1");
    EXPECT_EQ(device->VendorID(), 0x04D8);
    EXPECT_EQ(device->ProductID(), 0xFE04);
    EXPECT_EQ(device->InputReportLength(), 33);
    EXPECT_EQ(device->OutputReportLength(), 17);

    const uint8_t command[17] = {0, 0x33, 1};
    ASSERT_TRUE(device->WriteReport(command, 17));
    uint8_t reply[33];
    ASSERT_EQ(device->ReadReport(reply, 33, 3000), 33);
    EXPECT_EQ(reply[1], 0x33);
    const Bytes seen = output.get_future().get();
    // 18 bytes: the device number plus the 17-byte output report.
    ASSERT_EQ(seen.size(), 18u);
    EXPECT_EQ(seen[0], 200);
    EXPECT_EQ(seen[2], 0x33);

    ASSERT_TRUE(server.SendDetach(200));
    ASSERT_TRUE(dispatcher.WaitPending(3000));
    dispatcher.RunAll();
    EXPECT_TRUE(controller.Enumerate().empty());
    controller.Release(device);
    server.Close();
}

TEST_F(SocketFixture, WriteFailsInsteadOfHangingWhenTheServerStopsReading)
{
    // A 4096-byte output report fills the socket buffers quickly while FakeServer never reads.
    IHidDevice *device = AttachOne(65, 4096);
    ASSERT_TRUE(device);
    std::vector<uint8_t> report(4096, 0x5A);
    report[0] = 0;
    bool failed = false;
    const auto start = std::chrono::steady_clock::now();
    // Up to 10000 writes; once the buffers are full, a write has to fail instead of blocking.
    for (int i = 0; i < 10000 && !failed; ++i)
        failed = !device->WriteReport(report.data(), 4096);
    EXPECT_TRUE(failed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}
