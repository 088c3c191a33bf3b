// Widget tests need one QApplication for the whole run; gtest_main owns main(), so the
// application is created by a global test environment registered at start-up.
#include <QApplication>
#include <gtest/gtest.h>

namespace {

class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
            FApp = std::make_unique<QApplication>(FArgc, FArgv);
        }
    }
    void TearDown() override { FApp.reset(); }

private:
    int FArgc = 1;
    char FName[16] = "kvr731-tests";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApp;
};

[[maybe_unused]] ::testing::Environment *const TheQtApp =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

} // namespace
