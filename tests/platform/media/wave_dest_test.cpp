// The WAV-writing filter alone, between a feeder and a catcher.

#include "platform/com/activation.h"
#include "platform/media/base/media_sample.h"
#include "platform/media/media_errors.h"
#include "platform/media/media_fixtures.h"
#include "platform/media/pin_harness.h"
#include "platform/media/wave_dest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

using harness::PinHarness;
using harness::refs;

namespace {

// Gives each test a new filter and checks afterwards that its reference count is back where it
// began.
class WaveDestTest : public testing::Test {
protected:
    static void SetUpTestSuite() { fixtures::registerMediaLibraries(); }

    void SetUp() override
    {
        ASSERT_EQ(CoCreateInstance(CLSID_WavDest, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, m_filter.putVoid()),
                  S_OK);
        // Taken while m_filter is the test's only holder. Each PinHarness is local to a test body,
        // so it is destroyed before TearDown compares the counts.
        m_baseRefs = refs(m_filter.get());
    }
    void TearDown() override
    {
        // Whatever the harness connected and ran, nothing keeps the filter alive afterwards.
        EXPECT_EQ(refs(m_filter.get()), m_baseRefs);
    }

    // Passed to catchFrom so that the output connects as a byte stream; the catcher then places
    // samples by offset, which the rewritten header needs.
    static bool isStream(const AM_MEDIA_TYPE& mt) { return mt.majortype == MEDIATYPE_Stream; }

    com::ComPtr<IBaseFilter> m_filter;
    ULONG m_baseRefs = 0;
};

TEST_F(WaveDestTest, TakesIntegerPcmOfEveryWavWidthAndRefusesTheRest)
{
    struct Case {
        const char* what;
        media::MediaType type;
        bool taken;
    };
    // The media type below still names the PCM subtype, so only the format tag 3, IEEE float,
    // tells these 32-bit samples from integer ones.
    WAVEFORMATEX floatFormat{3, 2, 44100, 44100 * 8, 8, 32, 0};
    const Case cases[] = {
        {"8-bit", media::makePcmType(1, 8000, 8), true},
        {"16-bit", media::makePcmType(2, 44100, 16), true},
        {"24-bit", media::makePcmType(6, 48000, 24), true},
        {"32-bit", media::makePcmType(2, 96000, 32), true},
        {"12-bit", media::makePcmType(2, 44100, 12), false},
        {"float", media::MediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, &floatFormat,
                                   sizeof floatFormat),
         false},
        {"video", media::MediaType(MEDIATYPE_Video, GUID_NULL, GUID_NULL, nullptr, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each case disconnects the filter when it goes, so the next type meets
        // an unconnected input pin.
        PinHarness h;
        h.add(m_filter.get(), u"Wave Dest");
        EXPECT_EQ(h.feed(m_filter.get(), c.type) != nullptr, c.taken);
        if (!c.taken) {
            EXPECT_EQ(h.lastResult(), VFW_E_TYPE_NOT_ACCEPTED);
        }
    }
}

TEST_F(WaveDestTest, WritesTheCanonicalHeaderThenTheSamplesAndFillsTheSizesAtTheEnd)
{
    PinHarness h;
    h.add(m_filter.get(), u"Wave Dest");
    auto* feeder = h.feed(m_filter.get(), media::makePcmType(2, 44100, 16));
    auto* catcher = h.catchFrom(m_filter.get(), isStream);
    ASSERT_TRUE(feeder && catcher);
    ASSERT_EQ(h.run(), S_OK);

    std::vector<std::uint8_t> pcm(10'004);
    // The values wrap after 255 and so repeat every 256 bytes; as 4000 and 6000 are not multiples
    // of 256, lost or swapped blocks would show in the comparison.
    std::iota(pcm.begin(), pcm.end(), std::uint8_t{7});
    // Samples of any size; the filter must not keep the one it got.
    auto sample = media::CMediaSample::createOwned(4000);
    BYTE* p = nullptr;
    sample->GetPointer(&p);
    std::memcpy(p, pcm.data(), 4000);
    sample->SetActualDataLength(4000);
    ASSERT_EQ(feeder->push(sample.get()), S_OK);
    // Only the test's own reference may remain once push returns.
    EXPECT_EQ(refs(sample.get()), 1u);
    ASSERT_EQ(feeder->pushBytes(pcm.data() + 4000, 6000), S_OK);
    ASSERT_EQ(feeder->pushBytes(pcm.data() + 10000, 4), S_OK);
    ASSERT_EQ(feeder->endOfStream(), S_OK);

    // There is no wait and no lock here: the test relies on everything having reached the catcher
    // by the time the feeder's calls return.
    auto wav = fixtures::parseWav(catcher->image);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_EQ(wav->bits, 16);
    EXPECT_EQ(wav->blockAlign, 4);
    EXPECT_EQ(wav->dataSize, pcm.size());
    // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 + 10004 = 10040.
    EXPECT_EQ(wav->riffSize, 36 + pcm.size());
    EXPECT_EQ(wav->samples, pcm);
    EXPECT_EQ(catcher->endOfStreams, 1);
    EXPECT_TRUE(h.graph()->events().empty());
}

TEST_F(WaveDestTest, AnEmptyStreamGivesAValidEmptyWav)
{
    PinHarness h;
    h.add(m_filter.get(), u"Wave Dest");
    auto* feeder = h.feed(m_filter.get(), media::makePcmType(1, 22050, 8));
    auto* catcher = h.catchFrom(m_filter.get(), isStream);
    ASSERT_TRUE(feeder && catcher);
    ASSERT_EQ(h.run(), S_OK);
    ASSERT_EQ(feeder->endOfStream(), S_OK);
    auto wav = fixtures::parseWav(catcher->image);
    ASSERT_TRUE(wav);
    EXPECT_EQ(catcher->image.size(), 44u);
    EXPECT_EQ(wav->dataSize, 0u);
    EXPECT_EQ(wav->riffSize, 36u);
    EXPECT_EQ(catcher->endOfStreams, 1);
}

TEST_F(WaveDestTest, RefusesToRunWithNowhereToSendTheFile)
{
    PinHarness h;
    h.add(m_filter.get(), u"Wave Dest");
    ASSERT_TRUE(h.feed(m_filter.get(), media::makePcmType(2, 44100, 16)));
    // The filter is started before the feeder, which has no input pin, so its refusal ends run()
    // before the feeder starts.
    EXPECT_EQ(h.run(), VFW_E_NOT_CONNECTED);
}

TEST_F(WaveDestTest, AStreamPastTheRiffLimitEndsWithAnAbortAndAValidCutFile)
{
    PinHarness h;
    h.add(m_filter.get(), u"Wave Dest");
    auto* feeder = h.feed(m_filter.get(), media::makePcmType(2, 48000, 16));
    auto* catcher = h.catchFrom(m_filter.get(), isStream);
    ASSERT_TRUE(feeder && catcher);
    catcher->keepLimit = 44; // the header is what matters; the rest is counted
    ASSERT_EQ(h.run(), S_OK);

    // 4 GiB of samples as views of one buffer: the filter passes them on without copying.
    constexpr LONG kBlock = 1 << 20;
    static std::vector<BYTE> block(kBlock);
    HRESULT hr = S_OK;
    std::uint64_t pushed = 0;
    // The 5 GiB bound only ends the loop if the filter never refuses.
    while (hr == S_OK && pushed < (std::uint64_t{5} << 30)) {
        auto view = media::CMediaSample::createView(block.data(), kBlock, nullptr);
        hr = feeder->push(view.get());
        pushed += kBlock;
    }
    const HRESULT tooLarge = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE_CODE);
    EXPECT_EQ(hr, tooLarge);
    // The refused block is counted too: 4095 blocks of 1 MiB fit under the limit and the 4096th
    // crosses it.
    EXPECT_EQ(pushed, std::uint64_t{4096} << 20);

    // The largest whole number of 4-byte frames a RIFF file can describe went out, and the header says so.
    const std::uint32_t maxData = 0xFFFFFFFFu - 36 - ((0xFFFFFFFFu - 36) % 4);
    auto wav = fixtures::parseWav(catcher->image);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->dataSize, maxData);
    EXPECT_EQ(wav->riffSize, 36 + maxData);
    // The header went out twice, first as a placeholder and then with the final sizes. Of the last
    // block, 1048536 bytes were still sent and 40 cut off.
    EXPECT_EQ(catcher->bytesReceived, std::uint64_t{44} + 44 + maxData);

    auto events = h.graph()->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, EC_ERRORABORT);
    EXPECT_EQ(events[0].param1, tooLarge);

    // After the abort nothing more goes out, and no end of stream reaches the writer.
    EXPECT_TRUE(FAILED(feeder->pushBytes(block.data(), 4)));
    // The result is left unchecked; what matters is that the catcher's count stays at zero.
    feeder->endOfStream();
    EXPECT_EQ(catcher->endOfStreams, 0);
}

} // namespace
