// The main of every test binary: the framework is initialised once, as the tool does at start.
// With "--child NAME" it runs one child routine instead (see child_process.h).
#include <gtest/gtest.h>

#include "framework/runtime.h"
#include "support/child_process.h"

int main(int argc, char** argv) {
    if (int exitCode = 0; RunChildIfAsked(argc, argv, exitCode)) return exitCode;
    testing::InitGoogleTest(&argc, argv);
    framework::Initialise();
    return RUN_ALL_TESTS();
}
