#include "support/test_environment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testenv::hideMachineRegistry();
    // Never the user's registry, even under a plain ctest; a test may still name its own.
    testenv::useFreshRegistry();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
