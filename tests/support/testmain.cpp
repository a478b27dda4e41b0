#include <QApplication>

#include <gtest/gtest.h>

// Every test executable runs with a widget application, so widget and dialog tests need no set-up
// of their own; headless unless told otherwise, also when listed at build time.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
