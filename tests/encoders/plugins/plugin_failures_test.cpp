// What the FLAC, Opus, Vorbis, ALAC and AAC plug-ins share: their names, interfaces and registration
// beside the other plug-ins, and the outcomes of bad input: one message and no file for what they cannot
// encode or create, a half-written file removed, never a file other than the one named.

#include "encoders/ape/pellimore_identifiers.h"
#include "encoders/mp3/brisklet_identifiers.h"
#include "encoders/opus/opaline_identifiers.h"
#include "plugin_fixture.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace plugintest;

namespace {

const std::u16string Support = u"support@quorvane.example";

std::u16string take(BSTR text)
{
    std::u16string copy(text, SysStringLen(text));
    SysFreeString(text);
    return copy;
}

std::string ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// A tenth of a second of non-silent bytes in the given format.
mp3check::PcmStream someAudio(long rate, long bits, long channels)
{
    mp3check::PcmStream pcm{rate, bits, channels, {}};
    pcm.data.resize(static_cast<std::size_t>(rate / 10 * channels * ((bits + 7) / 8)));
    for (std::size_t i = 0; i < pcm.data.size(); ++i)
        pcm.data[i] = static_cast<std::uint8_t>(i * 37 + i / 91);
    return pcm;
}

class Plugins : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        for (const Plugin& p : kAll)
            registerPlugin(p);
    }

    std::vector<std::u16string> listedNames()
    {
        com::ComPtr<IEnumAudioEncoder> list;
        EXPECT_EQ(CoCreateInstance(CLSID_EnumAudioEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IEnumAudioEncoder,
                                   list.putVoid()),
                  S_OK);
        std::vector<std::u16string> names;
        com::ComPtr<IAudioEncoder> encoder;
        while (list && list->Next(encoder.put()) == S_OK) {
            BSTR name = nullptr;
            EXPECT_EQ(encoder->GetDisplayName(&name), S_OK);
            names.push_back(take(name));
        }
        return names;
    }

    // The one message expected, with the caption, owner and style of every plug-in message.
    void expectOneMessage(const std::u16string& text)
    {
        const auto records = m_messages.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, text);
        EXPECT_EQ(records[0].caption, u"Error");
        EXPECT_EQ(records[0].owner, nullptr);
        EXPECT_EQ(records[0].type, MB_OK | MB_ICONERROR);
    }
};

TEST_F(Plugins, NamesInterfacesAndSetupWithoutOwner)
{
    for (const Plugin& p : kAll) {
        SCOPED_TRACE(p.library);
        auto encoder = createEncoder(p);
        BSTR text = nullptr;
        ASSERT_EQ(encoder->GetDisplayName(&text), S_OK);
        EXPECT_EQ(take(text), p.displayName);
        ASSERT_EQ(encoder->GetExtName(&text), S_OK);
        EXPECT_EQ(take(text), p.extension);
        EXPECT_EQ(encoder->GetDisplayName(nullptr), E_POINTER);
        EXPECT_EQ(encoder->GetExtName(nullptr), E_POINTER);
        com::ComPtr<IUnknown> own;
        EXPECT_EQ(encoder->QueryInterface(p.defaultInterface, own.putVoid()), S_OK);
        auto setup = encoder.as<IEncoderSetup>();
        ASSERT_TRUE(setup);
        EXPECT_EQ(setup->Setup(0), p.settingsKey ? E_FAIL : E_NOTIMPL);
    }
}

// All seven plug-ins are offered; unregistering one leaves the six others listed, in order.
TEST_F(Plugins, UnregisteringOneLeavesTheOthersListed)
{
    ASSERT_EQ(testenv::regsvr(testenv::library("tallyset")), 0);
    ASSERT_EQ(testenv::regsvr(testenv::library("brisklet")), 0);
    ASSERT_EQ(testenv::regsvr(testenv::library("pellimore")), 0);
    EXPECT_EQ(listedNames(),
              (std::vector<std::u16string>{u"FLAC Encoder", u"Opus Encoder", u"Vorbis Encoder", u"ALAC Encoder",
                                           u"AAC Encoder", u"Lame Encoder", u"APE Encoder"}));
    ASSERT_EQ(testenv::regsvr(testenv::library("opaline"), true), 0);
    EXPECT_EQ(listedNames(), (std::vector<std::u16string>{u"FLAC Encoder", u"Vorbis Encoder", u"ALAC Encoder",
                                                          u"AAC Encoder", u"Lame Encoder", u"APE Encoder"}));
    com::ComPtr<IAudioEncoder> gone;
    EXPECT_EQ(CoCreateInstance(CLSID_OpusEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder, gone.putVoid()),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(testenv::regsvr(testenv::library("opaline")), 0);
    EXPECT_EQ(listedNames().size(), 7u);
}

// The two older plug-ins, for the cases every plug-in shares.
const Plugin kMp3{"brisklet", CLSID_LameEncoder, IID_ILameEncoder, u"Lame Encoder", u".mp3", nullptr, nullptr, ""};
const Plugin kApe{"pellimore", CLSID_APEEncoder, IID_IAPEEncoder, u"APE Encoder", u".ape", nullptr, nullptr, ""};

struct FormatCase {
    const Plugin* plugin;
    long rate, bits, channels;
    std::u16string reason; // empty: encoded, and the file decodes
};

// The limits of every plug-in, at their edges: outside, one message naming the limit and no file
// at all (Opus below about 90 Hz used to abort the whole process; Vorbis at 16 Hz gave back 256 s
// of audio for 3 s); just inside, a file that decodes and no message.
const FormatCase kFormatCases[] = {
    {&kOpus, 1, 16, 2, u"Opus takes 100 Hz to 768 kHz; this file is 1 Hz"},
    {&kOpus, 16, 16, 2, u"Opus takes 100 Hz to 768 kHz; this file is 16 Hz"},
    {&kOpus, 800000, 16, 2, u"Opus takes 100 Hz to 768 kHz; this file is 800 kHz"},
    {&kOpus, 48000, 16, 16, u"Opus takes 1 to 8 channels; this file has 16"},
    {&kOpus, 100, 16, 2, u""},
    {&kOpus, 384000, 24, 1, u""},
    {&kVorbis, 16, 16, 2, u"Vorbis takes 8 kHz to 200 kHz; this file is 16 Hz"},
    {&kVorbis, 384000, 16, 2, u"Vorbis takes 8 kHz to 200 kHz; this file is 384 kHz"},
    {&kVorbis, 44100, 16, 16, u"Vorbis takes 1 to 8 channels; this file has 16"},
    {&kVorbis, 8000, 16, 2, u""},
    {&kVorbis, 200000, 8, 1, u""},
    {&kFlac, 0, 16, 2, u"FLAC takes 1 Hz to 1048.575 kHz; this file is 0 Hz"},
    {&kFlac, 2000000, 16, 2, u"FLAC takes 1 Hz to 1048.575 kHz; this file is 2000 kHz"},
    {&kFlac, 44100, 16, 16, u"FLAC takes 1 to 8 channels; this file has 16"},
    {&kFlac, 44100, 12, 2, u"FLAC takes 8, 16, 24 or 32-bit samples; this file has 12-bit samples"},
    {&kFlac, 44100, 16, 0, u"FLAC takes 1 to 8 channels; this file has 0"},
    {&kFlac, 16, 16, 2, u""},
    {&kMp3, 7999, 16, 2, u"MP3 takes 8 kHz to 2147483.647 kHz; this file is 7.999 kHz"},
    {&kMp3, 1, 16, 1, u"MP3 takes 8 kHz to 2147483.647 kHz; this file is 1 Hz"},
    {&kMp3, 44100, 0, 2, u"MP3 takes samples of 1 to 32 bits; this file has 0-bit samples"},
    {&kMp3, 8000, 16, 2, u""},
    {&kMp3, 4294967295, 16, 2, u"MP3 takes 8 kHz to 2147483.647 kHz; this file is 4294967.295 kHz"},
    {&kMp3, 44100, 16, 16, u""}, // averaged into one channel
    {&kApe, 0, 16, 2, u"APE takes 1 Hz or more; this file is 0 Hz"},
    {&kApe, 44100, 16, 7, u"APE takes 1 to 32 channels but not 7; this file has 7"},
    {&kApe, 44100, 16, 33, u"APE takes 1 to 32 channels but not 7; this file has 33"},
    {&kApe, 44100, 20, 2, u"APE takes 8, 16, 24 or 32-bit samples; this file has 20-bit samples"},
    {&kApe, 16, 16, 2, u""},
    {&kAlac, 999, 16, 2, u"ALAC takes 1 kHz to 384 kHz; this file is 999 Hz"},
    {&kAlac, 384001, 24, 2, u"ALAC takes 1 kHz to 384 kHz; this file is 384.001 kHz"},
    {&kAlac, 44100, 16, 9, u"ALAC takes 1 to 8 channels; this file has 9"},
    {&kAlac, 1000, 8, 1, u""},
    {&kAlac, 384000, 32, 2, u""},
    {&kAac, 7349, 16, 2, u"AAC takes 7.35 kHz to 96 kHz; this file is 7.349 kHz"},
    {&kAac, 192000, 16, 2, u"AAC takes 7.35 kHz to 96 kHz; this file is 192 kHz"},
    {&kAac, 96000, 24, 1, u""},
};

TEST_F(Plugins, EachPluginRefusesWhatItsCodecCannotEncodeAndNamesTheLimit)
{
    registerPlugin(kMp3);
    registerPlugin(kApe);
    for (const FormatCase& c : kFormatCases) {
        const Plugin& p = *c.plugin;
        SCOPED_TRACE(std::string(p.library) + " " + std::to_string(c.rate) + " Hz " + std::to_string(c.bits) + " bits x"
                     + std::to_string(c.channels));
        const fs::path out = m_dir / (std::string("format") + std::to_string(&c - kFormatCases));
        // Three seconds where a rate is low enough for that to be small, else a tenth of a second.
        mp3check::PcmStream pcm = someAudio(c.rate > 0 && c.rate < 1000 ? c.rate * 30 : 44100, 16, 1);
        pcm.rate = c.rate;
        pcm.bitsPerSample = c.bits;
        pcm.channels = c.channels;
        pcm.data.resize(pcm.data.size() / 96 * 96); // whole frames of every width and count here
        ui::MessageBoxCapture told;
        mp3check::feedEncoder(createEncoder(p).get(), pcm, out);
        const auto records = told.boxes();
        if (c.reason.empty()) {
            EXPECT_TRUE(records.empty()) << (records.empty() ? "" : ascii(records[0].text));
            EXPECT_EQ(mp3check::run("ffmpeg -nostdin -loglevel error -i " + testenv::shellQuote(out.string())
                                    + " -f null -")
                          .status,
                      0);
            continue;
        }
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, c.reason);
        EXPECT_EQ(records[0].caption, u"Error");
        // The APE plug-in tells only its host; the others show the user a box.
        EXPECT_EQ(records[0].shown, &p != &kApe);
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(Plugins, OutputThatCannotBeCreatedIsTold)
{
    for (const Plugin& p : kAll) {
        SCOPED_TRACE(p.library);
        MessageSink messages;
        const fs::path out = m_dir / "no such folder" / "out.x";
        mp3check::feedEncoder(createEncoder(p).get(), someAudio(44100, 16, 2), out);
        const auto records = messages.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, u"Failed to create output file\nFile name: " + out.u16string()
                                       + u", please report bug to " + Support + u"!");
        EXPECT_EQ(records[0].caption, u"Error");
        EXPECT_EQ(records[0].type, MB_OK | MB_ICONERROR);
        EXPECT_FALSE(fs::exists(out.parent_path()));
    }
}

// When the disk fills up (here: a file-size limit) the half-written file is removed and the write
// error told, so the row can say why it has no output. A stream released without Close is not
// finished either, and says nothing.
TEST_F(Plugins, AHalfWrittenOutputIsRemovedAndItsWriteErrorTold)
{
    registerPlugin(kApe);
    const fs::path wav = m_dir / "long.wav";
    mp3check::makeWav(wav, 20.0, 44100, 2);
    const mp3check::PcmStream pcm = mp3check::readPcmStream(wav);
    for (const Plugin& p : {kFlac, kOpus, kVorbis, kAlac, kAac, kApe}) {
        SCOPED_TRACE(p.library);
        const fs::path out = m_dir / "full.out";
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = 40000;
        std::vector<ui::MessageBoxRecord> records;
        {
            ui::MessageBoxCapture told;
            ::setrlimit(RLIMIT_FSIZE, &limited);
            mp3check::feedEncoder(createEncoder(p).get(), pcm, out);
            ::setrlimit(RLIMIT_FSIZE, &previous);
            records = told.boxes();
        }
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(fs::exists(out));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text, u"cannot write to " + out.u16string() + u": File too large");
        EXPECT_EQ(records[0].shown, p.library != kApe.library);

        MessageSink silent;
        auto unfinished = createEncoder(p);
        std::u16string path = out.u16string();
        unfinished->Init(pcm.rate, pcm.bitsPerSample, pcm.channels);
        unfinished->SetOutputFileName(path.data());
        unfinished->Open();
        ASSERT_TRUE(fs::exists(out));
        unfinished.reset();
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(silent.records().empty());
    }
}

// An empty stream still makes a complete, decodable file (no audio; one silent sample frame for
// Opus, whose library cannot end a stream without audio, and for M4A, whose readers see no stream
// in a track without samples); the name given is the only file written.
TEST_F(Plugins, AnEmptyStreamGivesAnEmptyButValidFileAndNothingElse)
{
    for (const Plugin& p : kAll) {
        SCOPED_TRACE(p.library);
        const fs::path dir = m_dir / p.library;
        fs::create_directory(dir);
        const fs::path out = dir / "empty.out";
        mp3check::feedEncoder(createEncoder(p).get(), mp3check::PcmStream{44100, 16, 2, {}}, out);
        ASSERT_TRUE(fs::exists(out));
        EXPECT_EQ(mp3check::run("ffmpeg -nostdin -loglevel error -i " + testenv::shellQuote(out.string())
                                + " -f null -")
                      .status,
                  0);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    EXPECT_TRUE(m_messages.records().empty());
}

} // namespace
