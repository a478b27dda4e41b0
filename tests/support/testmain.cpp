#include <QApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

// Every test executable runs with a widget application, so widget and dialog tests need no set-up
// of their own; headless unless told otherwise, also when listed at build time.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Qt scales a large picture on its own pool of threads; they end here, before the process
    // does, so that the leak check at its exit never meets one half torn down.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
