#include <QApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Qt paints and scales large areas on pools of threads of this name. The pools join their threads
// when they go, but each thread frees its own record only as it ends, a moment later; a leak
// check at the process's exit that comes in between reports the record as leaked.
bool qtPoolThreadsRemain()
{
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "Thread (pooled)")
            return true;
    }
    return false;
}

void waitForQtPoolThreadsToEnd()
{
    constexpr int kChecks = 200;
    for (int check = 0; check < kChecks && qtPoolThreadsRemain(); ++check)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

// Every test executable runs with a widget application, so widget and dialog tests need no set-up
// of their own; headless unless told otherwise, also when listed at build time.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        QThreadPool::globalInstance()->waitForDone();
    }
    waitForQtPoolThreadsToEnd();
    return result;
}
