// Brisklet as Wavory reaches it: registered with regsvr, created through CoCreateInstance, fed
// as the encode worker feeds it, its MP3 files checked frame by frame and decoded by ffmpeg.

#include "encoders/mp3/brisklet_identifiers.h"
#include "codecs/lame_enc/mp3_check.h"
#include "encoder_feed.h"
#include "encoders/contract/audio_encoder.h"
#include "message_sink.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/registry/registry.h"
#include "support/mode_bits_bind.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <csignal>
#include <dlfcn.h>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

using namespace mp3check;
namespace fs = std::filesystem;

namespace {

const std::u16string Support = u"support@quorvane.example";

class Brisklet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_clips = testenv::makeTempDir("brisklet-clips");
        makeWav(s_clips / "stereo.wav", 10.0, 44100, 2);
    }

    void SetUp() override
    {
        testenv::useFreshRegistry();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { CoUninitialize(); }

    // Registers a library (the build's plug-in or a copy placed elsewhere) as regsvr does.
    static void registerPlugin(const fs::path& library) { ASSERT_EQ(testenv::regsvr(library), 0) << library; }

    // A copy of the plug-in alone in a folder of its own, optionally with a lame_enc library
    // beside it, registered from there. Nested one level deeper so the plug-in's own "../lib"
    // search finds nothing. Registered in this process, where the runtime libraries the copy
    // needs are loaded already (a separate regsvr process would not find them from there).
    void registerIsolatedPlugin(const std::optional<fs::path>& lameLibrary)
    {
        fs::path dir = m_dir / "isolated" / "plugin";
        fs::create_directories(dir);
        fs::copy_file(testenv::library("brisklet"), dir / "libbrisklet.so");
        if (lameLibrary)
            fs::copy_file(*lameLibrary, dir / "liblame_enc.so");
        void* plugin = ::dlopen((dir / "libbrisklet.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(plugin, nullptr) << ::dlerror();
        auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(plugin, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
    }

    // Throws when the class cannot be created, so a test never goes on with a null encoder.
    static com::ComPtr<IAudioEncoder> createEncoder()
    {
        com::ComPtr<IAudioEncoder> encoder;
        HRESULT hr =
            CoCreateInstance(CLSID_LameEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder, encoder.putVoid());
        if (FAILED(hr))
            throw std::runtime_error(std::string("CoCreateInstance: ") + describeHResult(hr));
        return encoder;
    }

    static void setSetting(const char16_t* name, DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvane Technology\\Plugins\\Lame", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static void setOutputBps(DWORD value) { setSetting(u"OutputBPS", value); }

    // The one message expected, with the caption, owner and style every Brisklet message has.
    void expectOneMessage(const std::u16string& text)
    {
        auto records = m_messages.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, text);
        EXPECT_EQ(records[0].caption, u"Error");
        EXPECT_EQ(records[0].owner, nullptr);
        EXPECT_EQ(records[0].type, MB_OK | MB_ICONERROR);
    }

    static inline fs::path s_clips;
    fs::path m_dir = testenv::makeTempDir("brisklet");
    MessageSink m_messages;
};

// Every frame at the bit rate "OutputBPS" gives (kbit/s, truncated; 64 when absent or 0), joint
// stereo at 44.1 kHz, a duration equal to the input's to the sample (the tail of the last chunk is
// encoded, the header frame filled so the decoder trims delay and padding) and the input's audio.
// SNR threshold: see lame_enc_test (about 26 dB for a correct encode of this clip, 0 dB or
// below for garbled samples, swapped channels or a lost chunk).
TEST_F(Brisklet, BitRateComesFromOutputBps)
{
    registerPlugin(testenv::library("brisklet"));
    const fs::path wav = s_clips / "stereo.wav";
    const PcmStream pcm = readPcmStream(wav);
    const Pcm source = decode(wav);
    struct Case {
        std::optional<DWORD> outputBps;
        int kbps;
    };
    const Case cases[] = {{std::nullopt, 64}, {0, 64}, {64000, 64}, {128000, 128}, {192500, 192}, {256000, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputBps ? std::to_string(*c.outputBps) : std::string("no OutputBPS"));
        if (c.outputBps)
            setOutputBps(*c.outputBps);
        fs::path mp3 = m_dir / ("out" + std::to_string(c.kbps) + ".mp3");
        feedEncoder(createEncoder().get(), pcm, mp3);

        Probe probe = mp3check::probe(mp3);
        EXPECT_EQ(probe.codec, "mp3");
        EXPECT_EQ(probe.rate, 44100);
        EXPECT_EQ(probe.channels, 2);
        std::vector<Frame> frames = parseFrames(readFile(mp3));
        ASSERT_FALSE(frames.empty());
        EXPECT_TRUE(frames.front().infoTag);
        for (const Frame& f : frames) {
            ASSERT_EQ(f.bitrate, c.kbps) << "frame at " << f.offset;
            ASSERT_EQ(f.sampleRate, 44100) << "frame at " << f.offset;
            ASSERT_EQ(f.version, 1) << "frame at " << f.offset;
            ASSERT_EQ(f.mode, 1) << "frame at " << f.offset << " is not joint stereo";
        }
        Pcm decoded = decode(mp3);
        EXPECT_NEAR(static_cast<double>(decoded.frames()) / 44100, 10.0, 1152.0 / 44100);
        EXPECT_EQ(decoded.frames(), source.frames()); // in fact exact
        Match m = compare(source, decoded);
        EXPECT_EQ(m.lag, 0);
        EXPECT_GT(m.snrDb, 15.0);
    }
    EXPECT_TRUE(m_messages.records().empty());
}

// "Mode" 1 is VBR at "VbrQuality", 2 ABR aiming at "OutputBPS": both use the bit reservoir,
// carry the Xing header with the LAME tag (so players show the length and seek), and decode to
// the source's length. A better quality takes more bits; odd values fall back to their defaults
// (any other mode is constant, any other quality is 2).
TEST_F(Brisklet, ModeAndQualityChooseTheStream)
{
    registerPlugin(testenv::library("brisklet"));
    const fs::path wav = s_clips / "stereo.wav";
    const PcmStream pcm = readPcmStream(wav);
    const Pcm source = decode(wav);
    struct Case {
        const char* what;
        DWORD mode, quality, outputBps;
        const char* header; // "Xing" for a variable stream, "Info" for a constant one
    };
    const Case cases[] = {
        {"VBR 0", 1, 0, 64000, "Xing"},   {"VBR 2", 1, 2, 64000, "Xing"},    {"VBR 4", 1, 4, 64000, "Xing"},
        {"VBR 9", 1, 9, 64000, "Xing"},   {"ABR 128", 2, 2, 128000, "Xing"}, {"ABR 256", 2, 2, 256000, "Xing"},
        {"mode 3", 3, 2, 128000, "Info"}, {"VBR 10", 1, 10, 64000, "Xing"},
    };
    std::map<std::string, double> kbps;
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSetting(u"Mode", c.mode);
        setSetting(u"VbrQuality", c.quality);
        setOutputBps(c.outputBps);
        const fs::path mp3 = m_dir / "mode.mp3";
        feedEncoder(createEncoder().get(), pcm, mp3);
        files[c.what] = readFile(mp3);
        const std::vector<Frame> frames = parseFrames(files[c.what]);
        ASSERT_GT(frames.size(), 100u);
        const std::string header(files[c.what].begin() + long(frames[0].offset),
                                 files[c.what].begin() + long(frames[0].offset + frames[0].size));
        EXPECT_NE(header.find(c.header), std::string::npos);
        EXPECT_NE(header.find("LAME"), std::string::npos);
        const bool variable = std::string(c.header) == "Xing";
        EXPECT_EQ(std::any_of(frames.begin(), frames.end(), [](const Frame& f) { return f.mainDataBegin > 0; }),
                  variable);
        double bytes = 0;
        for (std::size_t i = 1; i < frames.size(); ++i)
            bytes += double(frames[i].size);
        kbps[c.what] = bytes * 8 / 10.0 / 1000;
        if (!variable) {
            for (const Frame& f : frames)
                ASSERT_EQ(f.bitrate, 128);
        }
        const Pcm decoded = decode(mp3);
        EXPECT_EQ(decoded.frames(), source.frames());
        EXPECT_GT(compare(source, decoded).snrDb, 15.0);
    }
    EXPECT_GT(kbps["VBR 0"], kbps["VBR 4"]);
    EXPECT_GT(kbps["VBR 4"], kbps["VBR 9"]);
    // An average rate spends less than its target on plain tones, but follows it.
    EXPECT_NEAR(kbps["ABR 128"], 128, 128 * 0.25);
    EXPECT_GT(kbps["ABR 256"], 1.5 * kbps["ABR 128"]);
    EXPECT_TRUE(files["VBR 10"] == files["VBR 2"]) << "a quality past 9 is not read as 2";
    EXPECT_TRUE(m_messages.records().empty());
}

// Mended faults: samples are read in the width Init announced (8-bit unsigned, 24 and 32-bit) and
// more than two channels become their average in a mono stream. Each twin carries the very same
// 16-bit samples, so the MP3 files must be identical, byte for byte.
TEST_F(Brisklet, SampleWidthsAndChannelCountsGiveTheSameAudioAsTheir16BitTwin)
{
    registerPlugin(testenv::library("brisklet"));
    auto encode = [&](const fs::path& wav) {
        fs::path mp3 = fs::path(wav).replace_extension(".mp3");
        feedEncoder(createEncoder().get(), readPcmStream(wav), mp3);
        return readFile(mp3);
    };

    // 8-bit: the twin is the 8-bit clip widened by ffmpeg.
    makeWav(m_dir / "u8.wav", 3.0, 44100, 2, "pcm_u8");
    convertWav(m_dir / "u8.wav", m_dir / "u8twin.wav", "pcm_s16le");
    EXPECT_EQ(encode(m_dir / "u8.wav"), encode(m_dir / "u8twin.wav")) << "8-bit";

    // 24 and 32-bit: the 16-bit clip widened by ffmpeg.
    makeWav(m_dir / "s16.wav", 3.0, 44100, 2);
    std::vector<std::uint8_t> reference = encode(m_dir / "s16.wav");
    convertWav(m_dir / "s16.wav", m_dir / "s24.wav", "pcm_s24le");
    convertWav(m_dir / "s16.wav", m_dir / "s32.wav", "pcm_s32le");
    EXPECT_EQ(encode(m_dir / "s24.wav"), reference) << "24-bit";
    EXPECT_EQ(encode(m_dir / "s32.wav"), reference) << "32-bit";

    // Mono, and four channels x+d, x-d, x+e, x-e whose average is the mono clip x.
    makeWav(m_dir / "mono.wav", 3.0, 44100, 1);
    std::vector<std::uint8_t> mono = encode(m_dir / "mono.wav");
    std::vector<Frame> frames = parseFrames(mono);
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](const Frame& f) { return f.mode == 3; }));
    EXPECT_EQ(probe(m_dir / "mono.mp3").channels, 1);
    Match m = compare(decode(m_dir / "mono.wav"), decode(m_dir / "mono.mp3"));
    EXPECT_EQ(m.lag, 0);
    EXPECT_GT(m.snrDb, 15.0);

    std::vector<std::uint8_t> x = wavData(m_dir / "mono.wav");
    std::vector<std::uint8_t> four;
    for (std::size_t i = 0; i + 1 < x.size(); i += 2) {
        auto sample = static_cast<std::int16_t>(x[i] | x[i + 1] << 8);
        double t = static_cast<double>(i / 2) / 44100;
        auto d = static_cast<std::int16_t>(std::lround(6000 * std::sin(2 * std::numbers::pi * 3000 * t)));
        auto e = static_cast<std::int16_t>(std::lround(5000 * std::sin(2 * std::numbers::pi * 150 * t)));
        for (int v : {sample + d, sample - d, sample + e, sample - e}) {
            four.push_back(static_cast<std::uint8_t>(v & 0xFF));
            four.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
    }
    writeWav(m_dir / "four.wav", {44100, 16, 4}, four);
    EXPECT_EQ(encode(m_dir / "four.wav"), mono) << "four channels";
    EXPECT_TRUE(m_messages.records().empty());
}

TEST_F(Brisklet, LibraryMissing)
{
    registerIsolatedPlugin(std::nullopt);
    auto encoder = createEncoder();
    ASSERT_TRUE(encoder);
    BSTR name = nullptr;
    ASSERT_EQ(encoder->GetDisplayName(&name), S_OK); // still listed
    EXPECT_EQ(std::u16string(name), u"Lame Encoder");
    SysFreeString(name);

    PcmStream pcm = readPcmStream(s_clips / "stereo.wav");
    pcm.data.resize(20000);
    feedEncoder(encoder.get(), pcm, m_dir / "out.mp3");
    expectOneMessage(u"Failed to load liblame_enc.so, please re-install this program or send report to us: " + Support
                     + u"!");
    EXPECT_FALSE(fs::exists(m_dir / "out.mp3"));
}

TEST_F(Brisklet, LibraryLackingEntryPointsIsBad)
{
    registerIsolatedPlugin(testenv::buildDir() / "testlib" / "lame_enc_incomplete" / "liblame_enc.so");
    auto encoder = createEncoder();
    ASSERT_TRUE(encoder);
    PcmStream pcm = readPcmStream(s_clips / "stereo.wav");
    pcm.data.resize(20000);
    feedEncoder(encoder.get(), pcm, m_dir / "out.mp3");
    expectOneMessage(u"Error: liblame_enc.so is bad, please re-install this program and try it again!");
    ASSERT_TRUE(fs::exists(m_dir / "out.mp3"));
    EXPECT_EQ(fs::file_size(m_dir / "out.mp3"), 0u);
}

TEST_F(Brisklet, OutputFolderMissing)
{
    registerPlugin(testenv::library("brisklet"));
    PcmStream pcm = readPcmStream(s_clips / "stereo.wav");
    pcm.data.resize(20000);
    fs::path out = m_dir / "no such folder" / "out.mp3";
    feedEncoder(createEncoder().get(), pcm, out);
    expectOneMessage(u"Failed to create output file\nFile name: " + out.u16string() + u", please report bug to "
                     + Support + u"!");
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(Brisklet, OutputFolderNotWritable)
{
    registerPlugin(testenv::library("brisklet"));
    PcmStream pcm = readPcmStream(s_clips / "stereo.wav");
    pcm.data.resize(20000);
    fs::path locked = m_dir / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    {
        const testenv::ModeBitsBind bound; // the superuser too
        ASSERT_TRUE(bound.active());
        feedEncoder(createEncoder().get(), pcm, locked / "out.mp3");
    }
    expectOneMessage(u"Failed to create output file\nFile name: " + (locked / "out.mp3").u16string() +
                     u", please report bug to " + Support + u"!");
    EXPECT_FALSE(fs::exists(locked / "out.mp3"));
    fs::permissions(locked, fs::perms::owner_all);
}

// A bit rate MPEG-1 does not have: the stream cannot start, and the empty file stays.
TEST_F(Brisklet, StreamTheLibraryRefuses)
{
    registerPlugin(testenv::library("brisklet"));
    setOutputBps(8000);
    PcmStream pcm = readPcmStream(s_clips / "stereo.wav");
    pcm.data.resize(20000);
    feedEncoder(createEncoder().get(), pcm, m_dir / "out.mp3");
    expectOneMessage(u"beInitStream failed! please send bugs to " + Support + u"!");
    ASSERT_TRUE(fs::exists(m_dir / "out.mp3"));
    EXPECT_EQ(fs::file_size(m_dir / "out.mp3"), 0u);
}

// Mended fault: when the disk fills up (here: a file-size limit), the truncated MP3 is removed
// instead of being left to look finished, and the write error is told.
TEST_F(Brisklet, OutputThatCannotBeWrittenWholeIsRemoved)
{
    registerPlugin(testenv::library("brisklet"));
    setOutputBps(128000);
    PcmStream pcm = readPcmStream(s_clips / "stereo.wav");
    auto encoder = createEncoder();
    std::u16string path = (m_dir / "full.mp3").u16string();
    encoder->Init(pcm.rate, pcm.bitsPerSample, pcm.channels);
    encoder->SetOutputFileName(path.data());
    encoder->Open();
    ASSERT_TRUE(fs::exists(m_dir / "full.mp3"));

    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 32768;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    SAFEARRAY* block = SafeArrayCreateVector(VT_I1, 0, 2048);
    for (std::size_t at = 0; at + 2048 <= pcm.data.size(); at += 2048) {
        void* data = nullptr;
        SafeArrayAccessData(block, &data);
        std::memcpy(data, pcm.data.data() + at, 2048);
        SafeArrayUnaccessData(block);
        encoder->WriteStream(block, 2048);
    }
    SafeArrayDestroy(block);
    encoder->Close();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(fs::exists(m_dir / "full.mp3"));
    // The one message names the write error, so the row can say why it has no output.
    const auto records = m_messages.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, u"cannot write to " + path + u": File too large");
}

TEST_F(Brisklet, IdentityInterfacesAndPendingSetup)
{
    registerPlugin(testenv::library("brisklet"));
    auto encoder = createEncoder();
    BSTR ext = nullptr;
    ASSERT_EQ(encoder->GetExtName(&ext), S_OK);
    EXPECT_EQ(std::u16string(ext, SysStringLen(ext)), u".mp3");
    SysFreeString(ext);
    EXPECT_EQ(encoder->GetDisplayName(nullptr), E_POINTER);
    EXPECT_EQ(encoder->GetExtName(nullptr), E_POINTER);

    auto setup = encoder.as<IEncoderSetup>();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->Setup(0), E_FAIL);
    EXPECT_TRUE(encoder.as<IDispatch>());
    com::ComPtr<IUnknown> own;
    EXPECT_EQ(encoder->QueryInterface(IID_ILameEncoder, own.putVoid()), S_OK);

    // Registration offers the plug-in to Wavory under its display name.
    ASSERT_EQ(testenv::regsvr(testenv::library("tallyset")), 0);
    com::ComPtr<IEnumAudioEncoder> list;
    ASSERT_EQ(CoCreateInstance(CLSID_EnumAudioEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IEnumAudioEncoder,
                               list.putVoid()),
              S_OK);
    com::ComPtr<IAudioEncoder> listed;
    ASSERT_EQ(list->Next(listed.put()), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(listed->GetDisplayName(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"Lame Encoder");
    SysFreeString(name);
    EXPECT_EQ(list->Next(listed.put()), E_FAIL);
}

} // namespace
