#include <QApplication>
#include <gtest/gtest.h>

#include "support/test_environment.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    // Tests never need a display; discovery runs without one.
    testenv::hideMachineRegistry();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
