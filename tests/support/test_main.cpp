#include "support/test_environment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testenv::setProcessEnvironment();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
