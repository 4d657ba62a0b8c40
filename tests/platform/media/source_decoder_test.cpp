// The source filter and the audio decoder, in a harness: what they hand on, what they refuse,
// and that they let go of everything.

#include "platform/com/activation.h"
#include "platform/media/base/media_type.h"
#include "platform/media/classes.h"
#include "platform/media/media_errors.h"
#include "platform/media/media_fixtures.h"
#include "platform/media/pin_harness.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

using fixtures::q;
using harness::PinHarness;
using harness::refs;

namespace {

// Set once for the suite. The media in it are links to files shared by the whole run, so tests may
// add files here but must not write through those links.
std::filesystem::path g_dir;

// Polls every 5 ms, so the default limit means 4000 sleeps; time spent inside done() is not
// counted. The last check catches a condition that came true during the final sleep.
template <class Done>
bool waitUntil(Done done, int timeoutMs = 20'000)
{
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        if (done())
            return true;
        usleep(5'000);
    }
    return done();
}

com::ComPtr<IBaseFilter> create(const CLSID& clsid)
{
    com::ComPtr<IBaseFilter> filter;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, filter.putVoid()), S_OK);
    return filter;
}

HRESULT load(IBaseFilter* source, const std::filesystem::path& file)
{
    com::ComPtr<IFileSourceFilter> loader;
    source->QueryInterface(IFileSourceFilter::iid, loader.putVoid());
    const std::string narrow = file.string();
    // Each byte of the path becomes one UTF-16 unit, which is right for ASCII only, so test paths
    // must stay ASCII.
    return loader->Load(std::u16string(narrow.begin(), narrow.end()).c_str(), nullptr);
}

class SourceDecoderTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixtures::registerMediaLibraries();
        g_dir = testenv::makeTempDir("srcdec");
        // The two sample options together make the FLAC 24-bit.
        fixtures::linkShared("-f lavfi -i sine=frequency=440:duration=3 -ac 2 -c:a flac -sample_fmt s32 "
                             "-bits_per_raw_sample 24",
                             g_dir / "tone24.flac");
        // No channel count is given, so the sine source's single channel is kept; the decode test
        // expects mono for this file.
        fixtures::linkShared("-f lavfi -i sine=frequency=660:duration=3 -c:a libmp3lame -b:a 128k", g_dir / "tone.mp3");
        // Ten minutes of sound, long enough that a stop soon after the first bytes falls well
        // before the end.
        fixtures::linkShared("-f lavfi -i sine=frequency=220:duration=600 -ac 1 -ar 22050 -c:a flac",
                             g_dir / "long.flac");
    }

    struct Chain {
        com::ComPtr<IBaseFilter> source = create(CLSID_MediaFileSource);
        com::ComPtr<IBaseFilter> decoder = create(CLSID_AudioDecoder);
    };
};

TEST_F(SourceDecoderTest, HandsOnTheDecodedPcmAsFfmpegDecodesIt)
{
    struct Case {
        const char* file;
        int bits;
        const char* ffmpegFormat;
    };
    for (const Case& c : {Case{"tone24.flac", 24, "s24le"}, Case{"tone.mp3", 16, "s16le"}}) {
        SCOPED_TRACE(c.file);
        Chain chain;
        ASSERT_EQ(load(chain.source.get(), g_dir / c.file), S_OK);
        // Counted after loading but before the harness exists, and compared once the inner scope
        // has destroyed it, so a reference left behind by connecting or streaming shows as a
        // difference.
        const ULONG sourceRefs = refs(chain.source.get());
        const ULONG decoderRefs = refs(chain.decoder.get());
        {
            PinHarness h;
            h.add(chain.source.get(), u"Source");
            h.add(chain.decoder.get(), u"Decoder");
            ASSERT_EQ(h.connect(chain.source.get(), chain.decoder.get()), S_OK);
            auto* catcher = h.catchFrom(chain.decoder.get());
            ASSERT_TRUE(catcher);
            auto format = media::pcmFormatOf(*catcher->connectedType.get());
            ASSERT_TRUE(format);
            EXPECT_EQ(format->wBitsPerSample, c.bits);
            EXPECT_EQ(format->nChannels, c.bits == 24 ? 2 : 1);
            EXPECT_EQ(format->nSamplesPerSec, 44100u);

            ASSERT_EQ(h.run(), S_OK);
            ASSERT_TRUE(waitUntil([&] {
                // receive() and endOfStream() can run on the streaming thread, so the counters are
                // read under the catcher's mutex.
                std::lock_guard lock(catcher->mutex);
                return catcher->endOfStreams == 1;
            }));
            h.stop();
            // The image is read without the mutex, which relies on h.stop() having ended
            // streaming.
            EXPECT_EQ(catcher->image, fixtures::ffmpegPcm(g_dir / c.file, c.ffmpegFormat));
            // No failure: at most the length the file states, which is what decoded.
            const double decodedMs = static_cast<double>(catcher->image.size())
                                     / (c.bits / 8 * format->nChannels) / 44.1;
            // Bytes divided by bytes per frame and by 44.1 frames per millisecond give the decoded
            // length: 3 s of 24-bit stereo is 793800 bytes, / 6 / 44.1 = 3000 ms, with a tolerance
            // of 60 ms. A run without events passes too.
            for (const auto& event : h.graph()->events()) {
                EXPECT_EQ(event.code, EC_STATED_LENGTH);
                EXPECT_NEAR(static_cast<double>(event.param1), decodedMs, decodedMs / 100 + 30);
            }
        }
        EXPECT_EQ(refs(chain.source.get()), sourceRefs);
        EXPECT_EQ(refs(chain.decoder.get()), decoderRefs);
    }
}

TEST_F(SourceDecoderTest, StopInTheMiddleEndsTheStreamingThreadAtOnce)
{
    Chain chain;
    ASSERT_EQ(load(chain.source.get(), g_dir / "long.flac"), S_OK);
    PinHarness h;
    h.add(chain.source.get(), u"Source");
    h.add(chain.decoder.get(), u"Decoder");
    ASSERT_EQ(h.connect(chain.source.get(), chain.decoder.get()), S_OK);
    auto* catcher = h.catchFrom(chain.decoder.get());
    ASSERT_TRUE(catcher);
    // Taken after connecting and before run(), so the difference covers just the threads that
    // running starts.
    const int threadsBefore = fixtures::threadCount();
    ASSERT_EQ(h.run(), S_OK);
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(catcher->mutex);
        return catcher->bytesReceived > 0;
    }));
    h.stop();
    // Checked once, without polling: the streaming thread must already be gone, or at least
    // exiting, when stop() returns.
    EXPECT_EQ(fixtures::threadCount(), threadsBefore);
    std::lock_guard lock(catcher->mutex);
    EXPECT_EQ(catcher->endOfStreams, 0);
    // The whole file would be 600 s * 22050 frames * 2 bytes = 26460000 bytes; fewer shows that
    // the stream was cut short.
    EXPECT_LT(catcher->bytesReceived, 600u * 22050 * 2);
}

TEST_F(SourceDecoderTest, RefusesMissingEmptyAndReferencingFilesWithoutOpeningWhatTheyName)
{
    const auto dir = testenv::makeTempDir("refuse");
    // A segment the playlists name; nobody may open it.
    ASSERT_TRUE(fixtures::ffmpeg("-f lavfi -i sine=duration=1 -c:a libmp3lame " + q(dir / "segment.mp3")));
    // Both playlists bear an .mp3 name, so only their content can give them away, and the segment
    // they name really exists next to them.
    fixtures::writeAll(dir / "hls.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nsegment.mp3\n#EXT-X-ENDLIST\n");
    fixtures::writeAll(dir / "concat.mp3", "ffconcat version 1.0\nfile segment.mp3\n");
    fixtures::writeAll(dir / "empty.mp3", "");
    std::filesystem::create_directory(dir / "folder.mp3");

    // The watch starts after ffmpeg has written the segment, so that writing is not recorded.
    // Being non-blocking, the read at the end returns -1 when no event is queued instead of
    // hanging; a positive result means the segment was opened or read.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (dir / "segment.mp3").c_str(), IN_OPEN | IN_ACCESS), 0);

    struct Case {
        const char* file;
        HRESULT expected;
    };
    for (const Case& c : {Case{"missing.mp3", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND_CODE)},
                          Case{"empty.mp3", VFW_E_UNKNOWN_FILE_TYPE}, Case{"hls.mp3", VFW_E_UNKNOWN_FILE_TYPE},
                          Case{"concat.mp3", VFW_E_UNKNOWN_FILE_TYPE}, Case{"folder.mp3", VFW_E_UNKNOWN_FILE_TYPE}}) {
        SCOPED_TRACE(c.file);
        auto source = create(CLSID_MediaFileSource);
        EXPECT_EQ(load(source.get(), dir / c.file), c.expected);
        com::ComPtr<IEnumPins> pins;
        ASSERT_EQ(source->EnumPins(pins.put()), S_OK);
        IPin* pin = nullptr;
        // A refused file must leave the source without pins, so the first Next already finds
        // nothing.
        EXPECT_EQ(pins->Next(1, &pin, nullptr), S_FALSE);
    }
    char buffer[4096];
    EXPECT_LT(read(watch, buffer, sizeof buffer), 0) << "a referenced file was opened";
    close(watch);
}

TEST_F(SourceDecoderTest, OffersOnePinPerAudioOrVideoStream)
{
    const auto file = g_dir / "av.mkv";
    // The three -map options fix the stream order as video, audio, audio. The pins must come in
    // that order, with numbers counted separately for each kind.
    ASSERT_TRUE(fixtures::ffmpeg("-f lavfi -i testsrc=duration=1:size=64x48:rate=5 -f lavfi -i sine=duration=1 "
                                 "-f lavfi -i sine=frequency=880:duration=1 -map 0 -map 1 -map 2 -c:v mjpeg "
                                 "-c:a flac " + q(file)));
    auto source = create(CLSID_MediaFileSource);
    ASSERT_EQ(load(source.get(), file), S_OK);
    com::ComPtr<IEnumPins> pins;
    ASSERT_EQ(source->EnumPins(pins.put()), S_OK);
    std::vector<std::u16string> names;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        auto held = com::ComPtr<IPin>::attach(pin);
        PIN_INFO info{};
        ASSERT_EQ(held->QueryPinInfo(&info), S_OK);
        EXPECT_EQ(info.dir, PINDIR_OUTPUT);
        EXPECT_EQ(info.pFilter, source.get());
        // QueryPinInfo hands out a reference to the filter in pFilter, which the caller has to
        // release.
        info.pFilter->Release();
        names.emplace_back(info.achName);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Video 1", u"Audio 1", u"Audio 2"}));
}

} // namespace
