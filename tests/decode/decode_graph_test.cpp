// DecodeGraph on real media made by the ffmpeg tool: what the WAV holds, what the graph looks
// like after Build, and every way a source can fail.

#include "decode/graph_fixture.h"
#include "platform/base/utf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <thread>

using fixtures::q;

namespace {

// Test media, each made once per test run.
std::filesystem::path fixture(const std::string& name)
{
    // Each name maps to the ffmpeg arguments that make it. The codecs get different pitches, so a
    // file taken for another shows in the samples. Tests rely on details given here, such as
    // duration, rate, channel count and stream order, so a changed recipe can change their
    // expected numbers.
    static const std::map<std::string, std::string> recipes = {
        {"mp3", "-f lavfi -i sine=frequency=440:duration=3 -ac 2 -c:a libmp3lame -b:a 160k"},
        {"flac16.flac", "-f lavfi -i sine=frequency=523:duration=3 -ac 2 -c:a flac -sample_fmt s16"},
        {"flac24.flac",
         "-f lavfi -i sine=frequency=587:duration=3 -ac 2 -c:a flac -sample_fmt s32 -bits_per_raw_sample 24"},
        {"vorbis.ogg", "-f lavfi -i sine=frequency=659:duration=3 -ac 2 -c:a libvorbis"},
        {"aac.m4a", "-f lavfi -i sine=frequency=698:duration=3 -ac 2 -c:a aac"},
        {"opus.opus", "-f lavfi -i sine=frequency=784:duration=3 -ac 2 -c:a libopus"},
        {"wma.wma", "-f lavfi -i sine=frequency=880:duration=3 -ac 2 -c:a wmav2"},
        {"u8.wav", "-f lavfi -i sine=frequency=988:duration=2 -ac 1 -ar 11025 -c:a pcm_u8"},
        {"s32.wav", "-f lavfi -i sine=frequency=1047:duration=2 -ac 2 -ar 48000 -c:a pcm_s32le"},
        {"av.mkv", "-f lavfi -i testsrc=duration=2:size=64x48:rate=5 -f lavfi -i sine=duration=2 -c:v mjpeg -c:a flac"},
        {"two-audio.mkv", "-f lavfi -i sine=frequency=440:duration=2 -f lavfi -i sine=frequency=880:duration=2 "
                          "-filter_complex '[1]pan=stereo|c0=c0|c1=c0[b]' -map 0 -map '[b]' -c:a flac"},
        {"video-only.mkv", "-f lavfi -i testsrc=duration=1:size=64x48:rate=5 -c:v mjpeg"},
        {"long.mp3", "-f lavfi -i sine=frequency=300:duration=600 -ac 1 -ar 22050 -c:a libmp3lame -q:a 9"},
        {"96k.flac", "-f lavfi -i sine=frequency=1000:duration=2:sample_rate=96000 -ac 2 -c:a flac -sample_fmt s32 "
                     "-bits_per_raw_sample 24"},
        {"5.1-fl.wav", "-f lavfi -i sine=frequency=440:duration=1 -af 'pan=5.1|c0=c0' -c:a pcm_s16le"},
        {"5.1-fc.wav", "-f lavfi -i sine=frequency=440:duration=1 -af 'pan=5.1|c2=c0' -c:a pcm_s16le"},
        {"5.1-br.wav", "-f lavfi -i sine=frequency=440:duration=1 -af 'pan=5.1|c5=c0' -c:a pcm_s16le"},
        {"5.1-lfe.wav", "-f lavfi -i sine=frequency=440:duration=1 -af 'pan=5.1|c3=c0' -c:a pcm_s16le"},
        {"7.1-fl.wav", "-f lavfi -i sine=frequency=440:duration=1 -af 'pan=7.1|c0=c0' -c:a pcm_s16le"},
        {"7.1-sr.wav", "-f lavfi -i sine=frequency=440:duration=1 -af 'pan=7.1|c7=c0' -c:a pcm_s16le"},
        {"stereo-l.wav", "-f lavfi -i sine=frequency=440:duration=1 -af 'pan=stereo|c0=c0' -c:a pcm_s16le"},
    };
    // Under its own name: the source filter is named after the file.
    static const std::filesystem::path dir = testenv::makeTempDir("decode");
    // A name without a dot doubles as its extension, so "mp3" becomes mp3.mp3, while "aac.m4a"
    // stays as it is. ffmpeg picks the container from that extension.
    const auto path = dir / (name.find('.') == std::string::npos ? name + "." + name : name);
    if (!std::filesystem::exists(path))
        fixtures::linkShared(recipes.at(name), path);
    // The file is shared by the tests of this process, so a caller must not change it. Tests that
    // need damaged or cut media write a copy to m_out.
    return path;
}

// The helpers drive one graph through Build, Run, events, Stop and Clear, and look at its filters
// in between. A code of 0 from waitForEnd or decode means that no end was seen, which matches
// neither a completion nor an abort.
class DecodeGraphTest : public GraphFixture {
protected:
    // Polls as the frame's WM_DECODE_EVENT handler would, until the decode ends one way or another.
    LONG waitForEnd(LONG_PTR* reason = nullptr)
    {
        // The limit turns a decode that hangs into a failed test. It uses the steady clock, so a
        // change of the system time cannot shorten or stretch it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            LONG code = 0;
            // Events that do not end the decode are taken and dropped here, so a test that needs
            // one of them has to poll by itself. reason is passed to every call and on return
            // belongs to the event that ended the wait.
            if (m_graph->TakeEvent(&code, reason) == S_OK && (code == EC_COMPLETE || isAbortEvent(code)))
                return code;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 0;
    }

    // Build, Run, wait, Stop, Clear: the whole life of one row.
    LONG decode(const std::filesystem::path& source, const std::filesystem::path& wav,
                const PcmOutputFormat& format = {})
    {
        const HRESULT built = m_graph->Build(wide(source), wide(wav), nullptr, format);
        // An EXPECT, because the fatal ASSERT macros return without a value and cannot stand in a
        // function that returns one. The early return below then keeps Run from being called on a
        // graph that was not built.
        EXPECT_EQ(built, S_OK);
        if (FAILED(built))
            return 0;
        EXPECT_EQ(m_graph->Run(nullptr), S_OK);
        const LONG code = waitForEnd();
        // These two also run when the wait timed out, so the graph is stopped before it is emptied
        // and the next Build starts clean. Callers read the WAV only after both.
        m_graph->Stop();
        m_graph->Clear();
        return code;
    }

    // The names come in the enumerator's order. Tests compare whole vectors, so a changed order
    // fails as well as a changed name. It is also called after Clear, so the graph object must
    // outlive its filters.
    std::vector<std::u16string> filterNames()
    {
        std::vector<std::u16string> names;
        com::ComPtr<IEnumFilters> e;
        EXPECT_EQ(m_graph->graph()->EnumFilters(e.put()), S_OK);
        IBaseFilter* filter = nullptr;
        while (e->Next(1, &filter, nullptr) == S_OK) {
            // Next hands over a reference of its own. attach takes it without adding another, so
            // each filter is released at the end of its round.
            auto held = com::ComPtr<IBaseFilter>::attach(filter);
            FILTER_INFO info{};
            held->QueryFilterInfo(&info);
            // QueryFilterInfo adds a reference to the graph it reports. Without this release every
            // listing would leave counts behind and the graph could not be destroyed.
            if (info.pGraph)
                info.pGraph->Release();
            names.emplace_back(info.achName);
        }
        return names;
    }

    // Finds the named filter's first connected pin of the given direction and returns the pin at
    // the other end of that connection. The result is empty when there is no such filter or no
    // connected pin of that direction, so a test for a free pin should also show that the filter
    // exists.
    com::ComPtr<IPin> connectedPeer(const char16_t* filterName, PIN_DIRECTION direction)
    {
        com::ComPtr<IBaseFilter> filter;
        if (FAILED(m_graph->graph()->FindFilterByName(filterName, filter.put())))
            return {};
        com::ComPtr<IEnumPins> e;
        filter->EnumPins(e.put());
        IPin* pin = nullptr;
        while (e->Next(1, &pin, nullptr) == S_OK) {
            auto held = com::ComPtr<IPin>::attach(pin);
            PIN_DIRECTION dir{};
            held->QueryDirection(&dir);
            com::ComPtr<IPin> peer;
            // ConnectedTo succeeds only for a joined pin. A free one goes on to the next round,
            // with peer still empty.
            if (dir == direction && held->ConnectedTo(peer.put()) == S_OK)
                return peer;
        }
        return {};
    }

    // The pin must not be null. The name is copied into the returned string, since the structure
    // that holds it is local.
    std::u16string filterNameOf(IPin* pin)
    {
        PIN_INFO info{};
        // QueryPinInfo adds a reference to the filter, and QueryFilterInfo below one to the graph.
        // The filter is released only after it has been asked for its name.
        pin->QueryPinInfo(&info);
        FILTER_INFO filter{};
        info.pFilter->QueryFilterInfo(&filter);
        info.pFilter->Release();
        if (filter.pGraph)
            filter.pGraph->Release();
        return filter.achName;
    }
};

TEST_F(DecodeGraphTest, TheWavHoldsTheAudioAsFfmpegDecodesIt)
{
    struct Case {
        const char* fixture;
        int bits;
        const char* reference; // ffmpeg's raw PCM format
        bool lossless;
    };
    // Lossy sources are expected as 16-bit, while the others keep their own width, from the 8-bit
    // mono file to the 32-bit one. The reference format must have the same width, or the byte
    // comparison means nothing.
    const Case cases[] = {
        {"mp3", 16, "s16le", false},        {"flac16.flac", 16, "s16le", true}, {"flac24.flac", 24, "s24le", true},
        {"vorbis.ogg", 16, "s16le", false}, {"aac.m4a", 16, "s16le", false},    {"opus.opus", 16, "s16le", false},
        {"wma.wma", 16, "s16le", false},    {"u8.wav", 8, "u8", true},          {"s32.wav", 32, "s32le", true},
    };
    // One graph for all of them: between files it is empty and reused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto source = fixture(c.fixture);
        const auto wavPath = m_out / (std::string(c.fixture) + ".wav");
        ASSERT_EQ(decode(source, wavPath), EC_COMPLETE);
        // decode has already called Clear, so a name found here would be a filter carried into the
        // next file's graph.
        EXPECT_TRUE(filterNames().empty());

        const auto bytes = fixtures::readAll(wavPath);
        auto wav = fixtures::parseWav(bytes);
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->bits, c.bits);
        // The RIFF size leaves out the first 8 bytes, and the data size leaves out the 44-byte
        // header. For flac16.flac, 3 s of 16-bit stereo at 44.1 kHz is 529200 bytes of data,
        // 529236 in the RIFF field and 529244 on disk. Both checks together also show that nothing
        // follows the samples.
        EXPECT_EQ(wav->riffSize, bytes.size() - 8);
        EXPECT_EQ(wav->dataSize, bytes.size() - 44);
        const auto reference = fixtures::ffmpegPcm(source, c.reference);
        if (c.lossless) {
            EXPECT_EQ(wav->samples, reference);
        } else {
            // Same decoder, same conversion: the lossy ones come out the same too.
            ASSERT_EQ(wav->samples.size(), reference.size());
            EXPECT_TRUE(wav->samples == reference);
        }
    }
}

TEST_F(DecodeGraphTest, PathsWithAnyCharactersReachTheFileSystemAsTheyAre)
{
    // Characters FFmpeg would read as protocol, query or fragment, and text beyond ASCII and the BMP.
    const auto folder = m_out / "Müsik – 東京";
    std::filesystem::create_directory(folder);
    // The clef lies beyond the BMP and takes two UTF-16 units (D834 DD1E), so a conversion that
    // treats each unit as a character would miss the file.
    const auto source = folder / "a:b?c#d 𝄞.flac";
    std::filesystem::copy_file(fixture("flac16.flac"), source);
    const auto wavPath = folder / "a:b?c#d 𝄞.wav";
    ASSERT_EQ(m_graph->Build(*base::toUtf16(source.string()), *base::toUtf16(wavPath.string()), nullptr), S_OK);
    ASSERT_EQ(m_graph->Run(nullptr), S_OK);
    EXPECT_EQ(waitForEnd(), EC_COMPLETE);
    m_graph->Stop();
    m_graph->Clear();
    auto wav = fixtures::parseWav(fixtures::readAll(wavPath));
    ASSERT_TRUE(wav);
    // The reference comes from the plainly named original, which has the same bytes, so the ffmpeg
    // tool never has to read the difficult path.
    EXPECT_EQ(wav->samples, fixtures::ffmpegPcm(fixture("flac16.flac"), "s16le"));
}

TEST_F(DecodeGraphTest, VideoAndAudioLeaveOnlyTheAudioJoinedToTheWaveDest)
{
    ASSERT_EQ(m_graph->Build(wide(fixture("av.mkv")), wide(m_out / "av.wav"), nullptr), S_OK);
    // Both renderers went, the video decoder failed to connect and went too.
    EXPECT_EQ(filterNames(), (std::vector<std::u16string>{u"av.mkv", u"Audio Decoder", u"Output file", u"Wave Dest"}));
    // The direction is that of Wave Dest's own pin. Its input leads upstream to the decoder and
    // its output, below, downstream to the writer; together they prove the whole chain, not just
    // that the filters are present.
    auto feeder = connectedPeer(u"Wave Dest", PINDIR_INPUT);
    ASSERT_TRUE(feeder);
    EXPECT_EQ(filterNameOf(feeder.get()), u"Audio Decoder");
    auto writer = connectedPeer(u"Wave Dest", PINDIR_OUTPUT);
    ASSERT_TRUE(writer);
    EXPECT_EQ(filterNameOf(writer.get()), u"Output file");

    EXPECT_EQ(m_graph->Run(nullptr), S_OK);
    EXPECT_EQ(waitForEnd(), EC_COMPLETE);
    m_graph->Stop();
    m_graph->Clear();
    auto wav = fixtures::parseWav(fixtures::readAll(m_out / "av.wav"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples, fixtures::ffmpegPcm(fixture("av.mkv"), "s16le"));
}

TEST_F(DecodeGraphTest, OfTwoAudioStreamsTheFirstIsWrittenAndTheSecondLeftWithAFreePin)
{
    ASSERT_EQ(m_graph->Build(wide(fixture("two-audio.mkv")), wide(m_out / "two.wav"), nullptr), S_OK);
    EXPECT_EQ(filterNames(), (std::vector<std::u16string>{u"two-audio.mkv", u"Audio Decoder", u"Audio Decoder 0001",
                                                          u"Output file", u"Wave Dest"}));
    EXPECT_EQ(filterNameOf(connectedPeer(u"Wave Dest", PINDIR_INPUT).get()), u"Audio Decoder");
    // The second decoder is still fed by the source, as the next check shows, so the empty result
    // here means a free output pin and not an absent filter.
    EXPECT_FALSE(connectedPeer(u"Audio Decoder 0001", PINDIR_OUTPUT));
    EXPECT_TRUE(connectedPeer(u"Audio Decoder 0001", PINDIR_INPUT));

    EXPECT_EQ(m_graph->Run(nullptr), S_OK);
    // The stream that ends at a free pin must not hold up completion, or this wait would run into
    // its time limit.
    EXPECT_EQ(waitForEnd(), EC_COMPLETE);
    m_graph->Stop();
    m_graph->Clear();
    auto wav = fixtures::parseWav(fixtures::readAll(m_out / "two.wav"));
    ASSERT_TRUE(wav);
    // The first stream is mono and the second was made stereo, so the channel count alone tells
    // which was written. The samples, 440 Hz against 880 Hz, confirm it.
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->samples, fixtures::ffmpegPcm(fixture("two-audio.mkv"), "s16le", 0));
}

TEST_F(DecodeGraphTest, SourcesThatCannotBeDecodedFailTheBuildAndLeaveTheGraphEmpty)
{
    const auto dir = testenv::makeTempDir("bad");
    fixtures::writeAll(dir / "text.mp3", "This is a text file, not audio.\n" + std::string(3000, '.'));
    fixtures::writeAll(dir / "empty.mp3", "");
    // A playlist and a concat script, each naming a good file. FFmpeg can recognise both by
    // content and play what they point to; here they must be refused as unknown types, whatever
    // their extension says.
    fixtures::writeAll(dir / "list.mp3", "#EXTM3U\n#EXTINF:3,\n" + fixture("mp3").string() + "\n#EXT-X-ENDLIST\n");
    fixtures::writeAll(dir / "concat.mp3", "ffconcat version 1.0\nfile '" + fixture("mp3").string() + "'\n");
    struct Case {
        std::filesystem::path source;
        HRESULT expected; // S_OK: any failure
    };
    // The video-only file opens, so it fails later than the others, when no audio can be joined to
    // the writer. That is why its code is about connecting and not about the file type.
    const Case cases[] = {
        {dir / "missing.mp3", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND_CODE)},
        {dir / "text.mp3", S_OK},
        {dir / "empty.mp3", VFW_E_UNKNOWN_FILE_TYPE},
        {dir / "list.mp3", VFW_E_UNKNOWN_FILE_TYPE},
        {dir / "concat.mp3", VFW_E_UNKNOWN_FILE_TYPE},
        {fixture("video-only.mkv"), VFW_E_CANNOT_CONNECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.filename().string());
        const auto wav = m_out / "bad.wav";
        const HRESULT hr = m_graph->Build(wide(c.source), wide(wav), nullptr);
        EXPECT_TRUE(FAILED(hr));
        if (c.expected != S_OK) {
            EXPECT_EQ(hr, c.expected);
        }
        EXPECT_TRUE(filterNames().empty());
        // A failed Build must not leave an output file either, as an empty WAV could pass for a
        // result.
        EXPECT_FALSE(std::filesystem::exists(wav));
    }
}

// A cut file completes with what it holds (so that can be kept), and its source says beforehand
// how long it should have been, so the graph's owner sees what is missing.
TEST_F(DecodeGraphTest, ATruncatedFileCompletesAfterStatingItsFullLength)
{
    for (const char* name : {"mp3", "flac16.flac"}) {
        SCOPED_TRACE(name);
        const auto whole = fixtures::readAll(fixture(name));
        const auto cut = m_out / (std::string("cut-") + name);
        // A little over half of the file is kept, so a little over half of the sound should
        // decode. That is where the limit of 0.6 below comes from.
        fixtures::writeAll(cut, std::string(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2 + 77)));
        const auto wav = m_out / "cut.wav";
        ASSERT_EQ(m_graph->Build(wide(cut), wide(wav), nullptr), S_OK);
        ASSERT_EQ(m_graph->Run(nullptr), S_OK);
        // Stays -1 if no length is stated, which the check for a value above 0 then catches.
        long long statedMs = -1;
        LONG code = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // This polls by itself, because waitForEnd would drop the stated length that the test is
        // about.
        while (std::chrono::steady_clock::now() < deadline) {
            LONG taken = 0;
            LONG_PTR param = 0;
            if (m_graph->TakeEvent(&taken, &param) != S_OK) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (taken == EC_STATED_LENGTH) {
                EXPECT_EQ(code, 0) << "stated after the end";
                statedMs = static_cast<long long>(param);
            }
            if (taken == EC_COMPLETE || isAbortEvent(taken)) {
                code = taken;
                break;
            }
        }
        m_graph->Stop();
        m_graph->Clear();
        EXPECT_EQ(code, EC_COMPLETE);
        const auto layout = fixtures::readAll(wav);
        // Less the 44 header bytes, at 4 bytes per stereo frame and 44.1 frames per millisecond.
        // 264644 bytes give 66150 frames or 1500 ms, which is under 0.6 of a stated 3000.
        const double decodedMs = static_cast<double>(layout.size() - 44) / 4.0 / 44.1;
        EXPECT_GT(statedMs, 0);
        EXPECT_LT(decodedMs, static_cast<double>(statedMs) * 0.6);
        EXPECT_TRUE(filterNames().empty());
        // Both rounds write to the same name. Removing the file makes sure the second round cannot
        // measure the first one's output.
        std::filesystem::remove(wav);
    }
}

// Damaged frames cost only themselves: the rest decodes as the ffmpeg tool decodes it. A
// stream in which nothing at all decodes is an abort, not an empty WAV called complete.
TEST_F(DecodeGraphTest, DamagedFramesArePassedOverButAStreamWithNothingGoodAborts)
{
    // With a fixed seed the damage is the same on every run, so a failure can be repeated.
    std::mt19937 noise(7);
    // The range must lie inside the string, as nothing is checked here. The callers see to that
    // with their loop condition and the box size.
    auto scramble = [&](std::string& bytes, std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            bytes[i] = static_cast<char>(noise());
    };

    const auto whole = fixtures::readAll(fixture("mp3"));
    std::string damaged(whole.begin(), whole.end());
    // Starting at 2000 leaves the head of the file whole. A frame at 160 kbit/s is about 144 *
    // 160000 / 44100 = 522 bytes, so with a damaged stretch every 700 bytes some frames fall
    // between two of them and stay good.
    for (std::size_t at = 2000; at + 40 < damaged.size(); at += 700)
        scramble(damaged, at, 40);
    const auto damagedMp3 = m_out / "damaged.mp3";
    fixtures::writeAll(damagedMp3, damaged);
    ASSERT_EQ(decode(damagedMp3, m_out / "damaged.wav"), EC_COMPLETE);
    auto wav = fixtures::parseWav(fixtures::readAll(m_out / "damaged.wav"));
    ASSERT_TRUE(wav);
    const auto reference = fixtures::ffmpegPcm(damagedMp3, "s16le");
    // Guards the comparison below: if the tool had given up early as well, two nearly empty
    // results would agree and prove nothing.
    EXPECT_GT(reference.size(), fixtures::ffmpegPcm(fixture("mp3"), "s16le").size() * 3 / 4);
    EXPECT_TRUE(wav->samples == reference);

    // Every byte of the AAC frames scrambled; the container around them intact.
    const auto aac = fixtures::readAll(fixture("aac.m4a"));
    std::string noiseOnly(aac.begin(), aac.end());
    // An MP4 box is a 4-byte big-endian size, a 4-byte type and the content. The search finds the
    // type, so the size lies just before it and the content begins 4 bytes after.
    const std::size_t box = noiseOnly.find("mdat");
    ASSERT_NE(box, std::string::npos);
    // Each byte goes through unsigned char first; a plain char of 0x80 or more could be negative
    // and its sign bits would spoil the sum. For example 00 00 C3 50 is 50000.
    const auto boxSize = static_cast<std::size_t>(
        static_cast<unsigned char>(noiseOnly[box - 4]) << 24 | static_cast<unsigned char>(noiseOnly[box - 3]) << 16
        | static_cast<unsigned char>(noiseOnly[box - 2]) << 8 | static_cast<unsigned char>(noiseOnly[box - 1]));
    // The size counts its own 8 header bytes, so a box of 50000 has 49992 bytes of content.
    // Scrambling more would run into whatever follows the box.
    scramble(noiseOnly, box + 4, boxSize - 8);
    const auto noiseM4a = m_out / "noise.m4a";
    fixtures::writeAll(noiseM4a, noiseOnly);
    // Build still succeeds, because the container describes the stream correctly. That nothing
    // decodes only shows while the graph runs, so it has to arrive as an event.
    ASSERT_EQ(m_graph->Build(wide(noiseM4a), wide(m_out / "noise.wav"), nullptr), S_OK);
    ASSERT_EQ(m_graph->Run(nullptr), S_OK);
    LONG_PTR reason = 0;
    EXPECT_EQ(waitForEnd(&reason), EC_ERRORABORT);
    // The event's parameter carries the HRESULT. It is wider than 32 bits on 64-bit systems, so it
    // is cut back to HRESULT before its sign is tested.
    EXPECT_TRUE(FAILED(static_cast<HRESULT>(reason)));
    m_graph->Stop();
    m_graph->Clear();
}

TEST_F(DecodeGraphTest, WithoutTheWavWritingFilterRegisteredTheBuildFailsWithTheCreationStatus)
{
    // Here true takes the registration away, and the call without it puts it back. The checks in
    // between are EXPECTs, so that a failure there still reaches the second call; without it later
    // tests would find no such filter.
    ASSERT_EQ(testenv::regsvr(testenv::library("wavedest"), true), 0);
    EXPECT_EQ(m_graph->Build(wide(fixture("mp3")), wide(m_out / "x.wav"), nullptr), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(filterNames().empty());
    ASSERT_EQ(testenv::regsvr(testenv::library("wavedest")), 0);
    EXPECT_EQ(decode(fixture("mp3"), m_out / "x.wav"), EC_COMPLETE);
}

TEST_F(DecodeGraphTest, AGraphThatCannotStartGivesAnAbortEvent)
{
    const auto unwritable = m_out / "no-such-folder" / "x.wav";
    // Build accepts a path whose folder does not exist, and Run returns S_OK too. The failure
    // comes only as an abort event, so callers must not take a successful Run for a started
    // decode.
    ASSERT_EQ(m_graph->Build(wide(fixture("mp3")), wide(unwritable), nullptr), S_OK);
    EXPECT_EQ(m_graph->Run(nullptr), S_OK);
    LONG_PTR reason = 0;
    EXPECT_EQ(waitForEnd(&reason), EC_ERRORABORT);
    EXPECT_TRUE(FAILED(static_cast<HRESULT>(reason)));
    m_graph->Stop();
    m_graph->Clear();
    EXPECT_TRUE(filterNames().empty());
}

TEST_F(DecodeGraphTest, AnExistingLongerFileIsReplacedNotPatched)
{
    const auto wavPath = m_out / "old.wav";
    // The new WAV is far shorter, about 22050 bytes of samples for 2 s of 8-bit mono at 11025 Hz,
    // so writing over the old file without replacing it would leave a long tail of z.
    fixtures::writeAll(wavPath, std::string(2'000'000, 'z'));
    ASSERT_EQ(decode(fixture("u8.wav"), wavPath), EC_COMPLETE);
    auto wav = fixtures::parseWav(fixtures::readAll(wavPath));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples, fixtures::ffmpegPcm(fixture("u8.wav"), "u8"));
}

TEST_F(DecodeGraphTest, StopInTheMiddleReturnsWithNoStreamingThreadAndTheFileClosed)
{
    const auto source = fixture("long.mp3");
    const auto wavPath = m_out / "long.wav";
    // Counted after the source has been made and before Build, so that the comparison after Clear
    // covers just the threads of this graph.
    const int threadsBefore = fixtures::threadCount();
    ASSERT_EQ(m_graph->Build(wide(source), wide(wavPath), nullptr), S_OK);
    ASSERT_EQ(m_graph->Run(nullptr), S_OK);
    // In the middle: the WAV has begun to grow.
    std::error_code error;
    LONG early = 0;
    while (std::filesystem::file_size(wavPath, error) < 100'000 && m_graph->TakeEvent(&early) == S_FALSE)
        std::this_thread::yield();
    ASSERT_EQ(early, 0) << "the decode ended before it could be stopped";
    m_graph->Stop();
    m_graph->Clear();
    EXPECT_EQ(fixtures::threadCount(), threadsBefore);
    LONG code = 0;
    EXPECT_EQ(m_graph->TakeEvent(&code), S_FALSE); // nothing left over from the stopped run
    // Each entry is a link to a file this process has open, so a WAV still held would show up by
    // its path. An entry may vanish while the list is read; the error code then gives an empty
    // path, which does not match.
    for (auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        EXPECT_NE(std::filesystem::read_symlink(fd.path(), ec), wavPath);
    }
    // Stopped long before the end: ten minutes of 16-bit mono at 22050 Hz would be 26 MB.
    EXPECT_LT(std::filesystem::file_size(wavPath), 26'000'000u);
    // A stopped decode must still leave a header that can be parsed, although the file ends early.
    EXPECT_TRUE(fixtures::parseWav(fixtures::readAll(wavPath)));
}

// Root mean square of one channel of interleaved 16-bit samples, as a share of full scale.
double levelOf(const std::vector<std::uint8_t>& samples, int channels, int channel)
{
    // channel counts from 0 and must be below channels. Summing in double keeps the squares, each
    // up to 2^30, from overflowing.
    double sum = 0;
    std::size_t count = 0;
    // Starts at the channel's first sample and moves on by one whole frame. For channel 2 of 6
    // that is bytes 4 and 5, then 16 and 17. The condition needs both bytes, so an odd byte at the
    // end is ignored.
    for (std::size_t at = static_cast<std::size_t>(channel) * 2; at + 1 < samples.size();
         at += static_cast<std::size_t>(channels) * 2) {
        // The two bytes are joined as an int, and the cast restores the sign: FF FF is 65535 and
        // becomes -1.
        const auto value = static_cast<std::int16_t>(samples[at] | (samples[at + 1] << 8));
        sum += double(value) * value;
        ++count;
    }
    // Without samples the level is 0 rather than a division by zero.
    return count ? std::sqrt(sum / double(count)) / 32768.0 : 0.0;
}

TEST_F(DecodeGraphTest, TheWavIsMadeInTheFormatAskedFor)
{
    struct Case {
        const char* fixture;
        PcmOutputFormat format;
        int rate, bits, channels;
        double seconds;
    };
    // The format is rate, bits and channels, and a 0 keeps what the source has. {44100, 0, 0} on
    // the 96 kHz file changes only the rate and leaves 24 bits and 2 channels. The last case asks
    // for nothing and must change nothing.
    const Case cases[] = {
        {"96k.flac", {44100, 0, 0}, 44100, 24, 2, 2.0}, {"96k.flac", {48000, 16, 1}, 48000, 16, 1, 2.0},
        {"flac24.flac", {0, 16, 0}, 44100, 16, 2, 3.0}, {"flac16.flac", {0, 24, 0}, 44100, 24, 2, 3.0},
        {"u8.wav", {0, 0, 2}, 11025, 8, 2, 2.0},        {"s32.wav", {0, 0, 0}, 48000, 32, 2, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " to " + std::to_string(c.rate));
        const auto wavPath = m_out / "format.wav";
        ASSERT_EQ(decode(fixture(c.fixture), wavPath, c.format), EC_COMPLETE);
        const auto wav = fixtures::parseWav(fixtures::readAll(wavPath));
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->rate, c.rate);
        EXPECT_EQ(wav->bits, c.bits);
        EXPECT_EQ(wav->channels, c.channels);
        // The length is kept to within a few samples of what the resampler's filter holds back.
        const double frames = double(wav->dataSize) / wav->blockAlign;
        // Two seconds at 44100 Hz are 88200 frames, so 4 either way lets the resampler's filter
        // lose a little but not a whole block.
        EXPECT_NEAR(frames, c.seconds * c.rate, 4.0);
    }
}

TEST_F(DecodeGraphTest, FewerBitsAreDitheredCloseToTheSource)
{
    const auto source = fixture("flac24.flac");
    const auto wavPath = m_out / "16.wav";
    ASSERT_EQ(decode(source, wavPath, {0, 16, 0}), EC_COMPLETE);
    const auto wav = fixtures::parseWav(fixtures::readAll(wavPath));
    ASSERT_TRUE(wav);
    // ffmpeg's own reduction rounds; dither moves samples off it, by a step or two and no more.
    const auto rounded = fixtures::ffmpegPcm(source, "s16le");
    // The loop reads both buffers with one index bounded by the reference, so equal sizes are a
    // precondition.
    ASSERT_EQ(wav->samples.size(), rounded.size());
    int largest = 0;
    std::size_t moved = 0;
    for (std::size_t at = 0; at + 1 < rounded.size(); at += 2) {
        const int ours = static_cast<std::int16_t>(wav->samples[at] | (wav->samples[at + 1] << 8));
        const int theirs = static_cast<std::int16_t>(rounded[at] | (rounded[at + 1] << 8));
        largest = std::max(largest, std::abs(ours - theirs));
        moved += ours != theirs;
    }
    EXPECT_LE(largest, 3);
    // Half the byte count is the number of samples, and more than a tenth of them must differ.
    // With 529200 bytes that is over 26460 of 264600, so output identical to plain rounding fails
    // here even though it passes the limit above.
    EXPECT_GT(moved, rounded.size() / 2 / 10);
}

TEST_F(DecodeGraphTest, MoreChannelsMixDownWithTheStandardMatrix)
{
    // The matrix sums each side's front (1), centre and surrounds (-3 dB each), scaled so the sum
    // cannot clip: 1 / (1 + 2 * 0.7071) for 5.1, 1 / (1 + 3 * 0.7071) for 7.1; the LFE is left out.
    const double front51 = 1.0 / (1.0 + 2.0 * M_SQRT1_2);
    const double front71 = 1.0 / (1.0 + 3.0 * M_SQRT1_2);
    struct Case {
        const char* fixture;
        int channels;
        int toneChannel;    // where the source holds its tone
        double left, right; // the share of the tone's level in each output channel
    };
    // Each source has its tone in one channel only, so each case measures single entries of the
    // matrix. Channels are in FFmpeg's order: front left, front right, centre, LFE, back left,
    // back right, then side left and right. A tone on the right must leave the left at 0, and the
    // LFE must reach neither. In the mono case right is not used.
    const Case cases[] = {
        {"5.1-fl.wav", 2, 0, front51, 0},
        {"5.1-fc.wav", 2, 2, front51 * M_SQRT1_2, front51 * M_SQRT1_2},
        {"5.1-br.wav", 2, 5, 0, front51 * M_SQRT1_2},
        {"5.1-lfe.wav", 2, 3, 0, 0},
        {"7.1-fl.wav", 2, 0, front71, 0},
        {"7.1-sr.wav", 2, 7, 0, front71 * M_SQRT1_2},
        {"stereo-l.wav", 1, 0, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto source = fixture(c.fixture);
        const auto wavPath = m_out / "mixed.wav";
        ASSERT_EQ(decode(source, wavPath, {0, 0, c.channels}), EC_COMPLETE);
        const auto wav = fixtures::parseWav(fixtures::readAll(wavPath));
        ASSERT_TRUE(wav);
        ASSERT_EQ(wav->channels, c.channels);
        const auto original = fixtures::ffmpegPcm(source, "s16le");
        // The source's channel count is read from the first character of its name. A new case
        // therefore needs a name starting with 5 or 7, or it is measured as stereo.
        const int sourceChannels = c.fixture[0] == '5' ? 6 : c.fixture[0] == '7' ? 8 : 2;
        const double tone = levelOf(original, sourceChannels, c.toneChannel);
        // The levels below are divided by this one, so a silent source, or a wrong tone channel,
        // has to end the test first.
        ASSERT_GT(tone, 0.01);
        // A ratio to the source's own level makes the check independent of how loud ffmpeg made
        // the tone.
        EXPECT_NEAR(levelOf(wav->samples, c.channels, 0) / tone, c.left, 0.005);
        if (c.channels == 2) {
            EXPECT_NEAR(levelOf(wav->samples, c.channels, 1) / tone, c.right, 0.005);
        }
    }
}

} // namespace
