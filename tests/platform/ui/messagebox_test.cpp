/*
 * Checks two routes a message box can take without a dialog: to a registered sink, which gets a
 * record and supplies the answer, or to standard error with a default answer. The sink is shared
 * by the whole process, so the first test must remove it again, or later boxes would still go
 * there.
 */
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(MessageBoxes, SinkReceivesBoxesFromAnyThreadAndGivesTheAnswer)
{
    std::mutex mutex;
    std::vector<ui::MessageBoxRecord> shown;
    ui::setMessageBoxSink([&](const ui::MessageBoxRecord& r) {
        std::lock_guard lock(mutex);
        shown.push_back(r);
        return IDCANCEL;
    });
    int workerAnswer = 0;
    std::thread worker([&] { workerAnswer = MessageBoxW(nullptr, u"Cannot open file!", u"Error", MB_OK | MB_ICONERROR); });
    // Joining without pumping events works because a box that goes to the sink does not wait for
    // this thread's event loop.
    worker.join();
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OKCANCEL), IDCANCEL);
    ui::setMessageBoxSink({});

    EXPECT_EQ(workerAnswer, IDCANCEL);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, u"Cannot open file!");
    EXPECT_EQ(shown[0].caption, u"Error");
    EXPECT_EQ(shown[0].type, MB_OK | MB_ICONERROR);
    // The second box was given null pointers; its text reaches the sink as an empty string.
    EXPECT_EQ(shown[1].text, u"");
}

TEST(MessageBoxes, WithoutGuiOrSinkItGoesToStandardErrorWithTheFirstButton)
{
    // The offscreen platform counts as no GUI: nobody could press a button.
    testing::internal::CaptureStderr();
    int answer = MessageBoxW(nullptr, u"OLE initialization failed.", u"Wavory", MB_OK);
    int yes = MessageBoxW(nullptr, u"Go on?", u"Wavory", MB_YESNO);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(yes, IDYES);
    EXPECT_NE(err.find("Wavory: OLE initialization failed."), std::string::npos);
    EXPECT_NE(err.find("Wavory: Go on?"), std::string::npos);
}

} // namespace
