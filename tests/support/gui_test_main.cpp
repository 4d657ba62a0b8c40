#include "support/test_environment.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testenv::hideMachineRegistry();
    // Tests never need a display; discovery runs without one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never the user's registry, even under a plain ctest; a test may still name its own.
    testenv::useFreshRegistry();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
