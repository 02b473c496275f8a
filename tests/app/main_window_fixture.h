#pragma once
// MainWindow as start-up leaves it, made once for a suite: its created handler uses the module objects.

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/program.h"
#include "support/message_queue.h"

class MainWindowSuite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        CreateModuleObjects();
        CreateMainWindow();
    }
    static void TearDownTestSuite() {
        DestroyAndDrainQuit(MainWindow.self.window);
        ReleaseModuleObjects();
    }
};
