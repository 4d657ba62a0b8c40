#pragma once
// The real main frame (offscreen) around each test: made and loaded before it, destroyed after it
// unless the test closed it itself. Frame is CMainFrame or a test's subclass of it.

#include "app/frame/main_frame.h"
#include "app/frame/wavory_app.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"

#include "support/test_environment.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace testenv {

template <typename Frame> class FrameFixture : public testing::Test {
protected:
    // [GUI thread] Once per suite: a registry of the suite's own and the window's resources.
    static void SetUpTestSuite()
    {
        testenv::useFreshRegistry();
        registerWavoryResources();
    }
    // [GUI thread] The frame owns itself once loaded: DestroyWindow deletes it.
    void SetUp() override
    {
        sinceLoad.start();
        frame = new Frame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        handle = frame->GetSafeHwnd();
    }
    void TearDown() override
    {
        if (IsWindow(handle))
            frame->DestroyWindow();
    }

    CWavoryApp app; // routing ends at the application
    Frame* frame = nullptr;
    HWND handle = nullptr;
    // Started just before the frame was loaded: no timer of the frame is older.
    QElapsedTimer sinceLoad;
};

} // namespace testenv
