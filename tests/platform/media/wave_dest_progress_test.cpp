// The WAV-writing filter's progress messages at a real window.

#include "platform/com/activation.h"
#include "platform/media/media_fixtures.h"
#include "platform/media/pin_harness.h"
#include "platform/media/wave_dest.h"
#include "platform/ui/messagewindow.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// One message as it arrived, with the thread that handled it; the thread pointer serves only for
// comparison.
struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    QThread* thread;
};

class RecordingWindow final : public ui::MessageWindow {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        received.push_back({msg, wParam, lParam, QThread::currentThread()});
        return 0;
    }
    // Has no lock: messages are expected on the test's own thread, which also reads the list, and
    // the test checks this at the end.
    std::vector<Received> received;
};

TEST(WaveDestProgress, AFewMessagesASecondThatAddUpToTheFileLength)
{
    fixtures::registerMediaLibraries();
    com::ComPtr<IBaseFilter> filter;
    ASSERT_EQ(CoCreateInstance(CLSID_WavDest, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, filter.putVoid()), S_OK);
    RecordingWindow window;
    ASSERT_TRUE(window.CreateMessageWindow());
    ASSERT_EQ(filter.as<IWaveDestProgress>()->SetProgressWindow(window), S_OK);

    harness::PinHarness h;
    h.add(filter.get(), u"Wave Dest");
    auto* feeder = h.feed(filter.get(), media::makePcmType(2, 44100, 16));
    auto* catcher = h.catchFrom(filter.get());
    ASSERT_TRUE(feeder && catcher);
    ASSERT_EQ(h.run(), S_OK);

    // About 1.5 seconds of streaming from a thread of its own, as a source would.
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> block(4000, 0x11);
    std::thread streaming([&] {
        for (int i = 0; i < 30; ++i) {
            feeder->pushBytes(block.data(), block.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        feeder->endOfStream();
    });
    // While join blocks, this thread processes no events; the loop further down picks up what was
    // posted meanwhile.
    streaming.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // 44 + 30 * 4000 = 120044. The header counts once in the progress sum, although the filter
    // sends it again at the end with its sizes filled in.
    const std::uint64_t fileLength = 44 + 30 * block.size();
    auto total = [&] {
        std::uint64_t sum = 0;
        for (auto& r : window.received)
            sum += static_cast<std::uint32_t>(r.lParam);
        return sum;
    };
    // Stops as soon as the sum is complete; the limit of 500 rounds keeps a lost message from
    // hanging the test.
    for (int i = 0; i < 500 && total() < fileLength; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(total(), fileLength);
    EXPECT_EQ(catcher->image.size(), fileLength);
    ASSERT_GE(window.received.size(), 2u); // some while streaming, one at the end
    // The bound uses the measured time, so a slow machine is allowed more: 1.5 s permits 1.5 * 4 +
    // 2 = 8 messages, far fewer than the 30 blocks pushed.
    EXPECT_LE(window.received.size(), static_cast<std::size_t>(seconds * 4) + 2);
    for (auto& r : window.received) {
        EXPECT_EQ(r.msg, WAVEDEST_PROGRESS_MESSAGE);
        EXPECT_EQ(r.wParam, 0u);
        EXPECT_EQ(r.thread, QThread::currentThread());
    }
}

} // namespace
