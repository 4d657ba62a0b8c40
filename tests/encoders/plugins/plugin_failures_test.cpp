// What the FLAC, Opus and Vorbis plug-ins share: their names, interfaces and registration beside
// the other plug-ins, and the outcomes of bad input: one message and no file for what they cannot
// encode or create, a half-written file removed, never a file other than the one named.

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
        EXPECT_EQ(setup->Setup(0), E_FAIL);
    }
}

// All five plug-ins are offered; unregistering one leaves the four others listed, in order.
TEST_F(Plugins, UnregisteringOneLeavesTheOthersListed)
{
    ASSERT_EQ(testenv::regsvr(testenv::library("tallyset")), 0);
    ASSERT_EQ(testenv::regsvr(testenv::library("brisklet")), 0);
    ASSERT_EQ(testenv::regsvr(testenv::library("pellimore")), 0);
    EXPECT_EQ(listedNames(), (std::vector<std::u16string>{u"FLAC Encoder", u"Opus Encoder", u"Vorbis Encoder",
                                                          u"Lame Encoder", u"APE Encoder"}));
    ASSERT_EQ(testenv::regsvr(testenv::library("opaline"), true), 0);
    EXPECT_EQ(listedNames(), (std::vector<std::u16string>{u"FLAC Encoder", u"Vorbis Encoder", u"Lame Encoder",
                                                          u"APE Encoder"}));
    com::ComPtr<IAudioEncoder> gone;
    EXPECT_EQ(CoCreateInstance(CLSID_OpusEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder, gone.putVoid()),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(testenv::regsvr(testenv::library("opaline")), 0);
    EXPECT_EQ(listedNames().size(), 5u);
}

// Formats outside what a plug-in takes: one message naming the reason, and no file at all.
TEST_F(Plugins, AFormatThePluginCannotTakeIsToldAndWritesNothing)
{
    struct Case {
        long rate, bits, channels;
        std::u16string reason;
    };
    const Case cases[] = {
        {44100, 16, 9, u"9 channels (it takes 1 to 8)"},
        {0, 16, 2, u"a sample rate of 0 Hz (it takes 1 to "},
        {2000000, 16, 2, u"a sample rate of 2000000 Hz (it takes 1 to "},
        {44100, 16, 0, u"0 channels (it takes 1 to 8)"},
        {44100, 12, 2, u"12-bit samples (it takes 8, 16, 24 or 32 bits)"},
    };
    for (const Plugin& p : kAll)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.library) + " " + std::to_string(c.bits) + " bits x" +
                         std::to_string(c.channels));
            const fs::path out = m_dir / "refused.out";
            auto encoder = createEncoder(p);
            mp3check::PcmStream pcm = someAudio(44100, 16, 2);
            pcm.rate = c.rate;
            pcm.bitsPerSample = c.bits;
            pcm.channels = c.channels;
            MessageSink only;
            mp3check::feedEncoder(encoder.get(), pcm, out);
            const auto records = only.records();
            ASSERT_EQ(records.size(), 1u);
            const std::u16string& text = records[0].text;
            EXPECT_EQ(text.rfind(std::u16string(p.displayName) + u" cannot encode " + c.reason, 0), 0u);
            EXPECT_TRUE(text.ends_with(u"; " + out.u16string() + u" was not written."));
            EXPECT_FALSE(fs::exists(out));
        }
}

// A rate the codec library refuses (libvorbisenc has no mode for 400 kHz): its reason is told, and
// the file made for it is gone.
TEST_F(Plugins, ARateTheLibraryRefusesIsToldAndLeavesNoFile)
{
    for (const Plugin& p : {kVorbis}) {
        SCOPED_TRACE(p.library);
        MessageSink messages;
        const fs::path out = m_dir / "odd-rate.out";
        mp3check::feedEncoder(createEncoder(p).get(), someAudio(400000, 16, 2), out);
        const auto records = messages.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].text.rfind(std::u16string(p.displayName) + u" could not start: ", 0), 0u);
        EXPECT_NE(records[0].text.find(out.u16string() + u" was not written."), std::u16string::npos);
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
        EXPECT_EQ(records[0].text, u"Failed to create output file\nFile name: " + out.u16string() +
                                       u", please report bug to " + Support + u"!");
        EXPECT_EQ(records[0].caption, u"Error");
        EXPECT_EQ(records[0].type, MB_OK | MB_ICONERROR);
        EXPECT_FALSE(fs::exists(out.parent_path()));
    }
}

// When the disk fills up (here: a file-size limit) the half-written file is removed, silently: the
// missing file tells the caller. A stream released without Close is not finished either.
TEST_F(Plugins, AHalfWrittenOutputIsRemoved)
{
    const fs::path wav = m_dir / "long.wav";
    mp3check::makeWav(wav, 20.0, 44100, 2);
    const mp3check::PcmStream pcm = mp3check::readPcmStream(wav);
    for (const Plugin& p : kAll) {
        SCOPED_TRACE(p.library);
        const fs::path out = m_dir / "full.out";
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = 40000;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        mp3check::feedEncoder(createEncoder(p).get(), pcm, out);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(fs::exists(out));

        auto unfinished = createEncoder(p);
        std::u16string path = out.u16string();
        unfinished->Init(pcm.rate, pcm.bitsPerSample, pcm.channels);
        unfinished->SetOutputFileName(path.data());
        unfinished->Open();
        ASSERT_TRUE(fs::exists(out));
        unfinished.reset();
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_TRUE(m_messages.records().empty());
}

// An empty stream still makes a complete, decodable file (no audio; one silent sample frame for
// Opus, whose library cannot end a stream without audio); the name given is the only file written.
TEST_F(Plugins, AnEmptyStreamGivesAnEmptyButValidFileAndNothingElse)
{
    for (const Plugin& p : kAll) {
        SCOPED_TRACE(p.library);
        const fs::path dir = m_dir / p.library;
        fs::create_directory(dir);
        const fs::path out = dir / "empty.out";
        mp3check::feedEncoder(createEncoder(p).get(), mp3check::PcmStream{44100, 16, 2, {}}, out);
        ASSERT_TRUE(fs::exists(out));
        EXPECT_EQ(mp3check::run("ffmpeg -nostdin -loglevel error -i " + testenv::shellQuote(out.string()) +
                                " -f null -").status,
                  0);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    EXPECT_TRUE(m_messages.records().empty());
}

} // namespace
