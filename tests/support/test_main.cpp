#include <gtest/gtest.h>

#include "support/test_environment.h"

int main(int argc, char** argv)
{
    testenv::hideMachineRegistry();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
