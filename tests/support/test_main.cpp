// The main of every test binary: the framework is initialised once, as the tool does at start.
#include <gtest/gtest.h>

#include "framework/runtime.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    framework::Initialise();
    return RUN_ALL_TESTS();
}
