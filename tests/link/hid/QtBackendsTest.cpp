/*
 * Tests the Qt-facing backends. A dispatcher runs posted functions on its creating thread, in the
 * order they were posted, and has a paced mode in which posts wait for an explicit RunPosted. The
 * hidapi controller must enumerate safely on a machine that may have no tools. The factory chooses
 * between the socket and hidapi controllers from an environment variable. A single Qt application
 * object is created before all tests and deleted after them, and the tests pump its events to get
 * posted functions run.
 */
#include "link/hid/HidControllerFactory.h"
#include "link/hid/HidapiController.h"
#include "link/hid/ManualDispatcher.h"
#include "link/hid/QtDispatcher.h"
#include "link/hid/SocketController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <thread>

using namespace Hid;

namespace {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { FApp = new QCoreApplication(FArgc, FArgv); }
    void TearDown() override { delete FApp; }

private:
    // QCoreApplication keeps references to argc and argv, so they are members that live as long as
    // the application object.
    int FArgc = 1;
    char FName[9] = "test_hid";
    char *FArgv[2] = {FName, nullptr};
    QCoreApplication *FApp = nullptr;
};

// Registering during static initialisation hands the environment to Google Test, which runs SetUp
// before the first test and owns the object.
[[maybe_unused]] ::testing::Environment *const gApp = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace

TEST(QtDispatcher, RunsPostsFromAnyThreadOnTheCreatingThreadInOrder)
{
    QtDispatcher dispatcher;
    std::vector<int> ran;
    std::vector<QThread *> threads;
    std::thread poster([&] {
        for (int i = 0; i < 5; ++i)
            dispatcher.Post([&, i] {
                ran.push_back(i);
                threads.push_back(QThread::currentThread());
            });
    });
    poster.join();
    // Posting from another thread runs nothing at once: the functions wait for the event loop.
    EXPECT_TRUE(ran.empty());
    QElapsedTimer timer;
    timer.start();
    // Pumps events for up to three seconds, or until all five have run.
    while (ran.size() < 5 && timer.elapsed() < 3000)
        QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    // Each function ran on the test's own thread, the one that created the dispatcher.
    for (QThread *t : threads)
        EXPECT_EQ(t, QThread::currentThread());
}

TEST(QtDispatcher, PacedPostsWaitForTheOwnersClockAndKeepTheirOrder)
{
    QtDispatcher dispatcher;
    std::vector<int> ran;
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    dispatcher.SetPaced(true);
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            dispatcher.Post([&, i] { ran.push_back(i); });
    }).join();
    settle();
    EXPECT_TRUE(ran.empty()); // no wake-up of their own

    // A function run by the clock that posts again waits for the next run.
    dispatcher.Post([&] {
        ran.push_back(3);
        dispatcher.Post([&] { ran.push_back(4); });
    });
    // RunPosted runs the three waiting posts and the new one in order, and the post made during
    // that run is left for a later run.
    dispatcher.RunPosted();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));

    // Pacing ends with one waiting: it still runs before a post made afterwards.
    dispatcher.SetPaced(false);
    EXPECT_FALSE(dispatcher.IsPaced());
    dispatcher.Post([&] { ran.push_back(5); });
    // The post made after pacing ends does not run at once. Settling then runs the waiting 4
    // before 5.
    EXPECT_EQ(ran.size(), 4u);
    settle();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    dispatcher.RunPosted(); // nothing waits
    EXPECT_EQ(ran.size(), 6u);
}

TEST(HidapiController, EnumeratesWithoutToolsAndDoesNotCrash)
{
    ManualDispatcher dispatcher;
    HidapiController controller(dispatcher);
    const auto first = controller.Enumerate();
    const auto second = controller.Enumerate();
    EXPECT_EQ(first, second) << "devices that stay are the same objects";
    for (IHidDevice *device : first) {
        EXPECT_GE(device->InputReportLength(), 1);
        EXPECT_GE(device->OutputReportLength(), 1);
        // Each enumerated device is released before the pending work is drained.
        controller.Release(device);
    }
    QCoreApplication::processEvents();
    dispatcher.RunAll();
}

TEST(HidControllerFactory, ChoosesTheSocketWhenItsVariableIsSet)
{
    ManualDispatcher dispatcher;
    ::setenv("KVR731_HID_SOCKET", "/nonexistent/kvr731-test.sock", 1);
    auto socketController = CreateHidController(dispatcher);
    ::unsetenv("KVR731_HID_SOCKET");
    // The socket path does not exist, yet the socket controller is still chosen and simply finds
    // no devices.
    EXPECT_NE(dynamic_cast<SocketController *>(socketController.get()), nullptr);
    EXPECT_TRUE(socketController->Enumerate().empty());
    auto hidapiController = CreateHidController(dispatcher);
    EXPECT_NE(dynamic_cast<HidapiController *>(hidapiController.get()), nullptr);
}
