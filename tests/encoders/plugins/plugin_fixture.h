#pragma once
// Set-up shared by the tests of the FLAC, Opus, Vorbis, ALAC and AAC plug-ins: a fresh registry with the
// plug-in registered by regsvr, objects made through CoCreateInstance, message boxes collected,
// fixtures made by the ffmpeg tool and outputs decoded by it.

#include "encoders/aac/ambrine_identifiers.h"
#include "encoders/alac/alabast_identifiers.h"
#include "encoders/flac/flaxen_identifiers.h"
#include "encoders/opus/opaline_identifiers.h"
#include "encoders/vorbis/vesper_identifiers.h"
#include "codecs/lame_enc/mp3_check.h"
#include "encoder_feed.h"
#include "encoders/contract/audio_encoder.h"
#include "message_sink.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/registry/registry.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <span>
#include <cstring>
#include <stdexcept>
#include <string>

namespace plugintest {

namespace fs = std::filesystem;

// One of these plug-ins as Wavory knows it (no settings key: no setting, no options dialog).
struct Plugin {
    const char* library;
    CLSID clsid;
    IID defaultInterface;
    const char16_t* displayName;
    const char16_t* extension;
    const char16_t* settingsKey;
    const char16_t* settingValue;
    const char* caption; // of its options dialog
};

inline const Plugin kFlac{"flaxen", CLSID_FlacEncoder, IID_IFlacEncoder, u"FLAC Encoder", u".flac",
                          u"Software\\Quorvane Technology\\Plugins\\FLAC", u"CompressionLevel", "FLAC Encode Options"};
inline const Plugin kOpus{"opaline", CLSID_OpusEncoder, IID_IOpusEncoder, u"Opus Encoder", u".opus",
                          u"Software\\Quorvane Technology\\Plugins\\Opus", u"BitRate", "Opus Encode Options"};
inline const Plugin kVorbis{"vesper", CLSID_VorbisEncoder, IID_IVorbisEncoder, u"Vorbis Encoder", u".ogg",
                            u"Software\\Quorvane Technology\\Plugins\\Vorbis", u"Quality", "Vorbis Encode Options"};
inline const Plugin kAlac{"alabast", CLSID_AlacEncoder, IID_IAlacEncoder, u"ALAC Encoder",
                          u".m4a",   nullptr,           nullptr,          ""};
inline const Plugin kAac{"ambrine",       CLSID_AacEncoder,
                         IID_IAacEncoder, u"AAC Encoder",
                         u".m4a",         u"Software\\Quorvane Technology\\Plugins\\AAC",
                         u"Bitrate",      "AAC Encode Options"};
inline const Plugin kAll[] = {kFlac, kOpus, kVorbis, kAlac, kAac};

inline void setSetting(const Plugin& plugin, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, plugin.settingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, plugin.settingValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Throws when the class cannot be created, so a test never goes on with a null encoder.
inline com::ComPtr<IAudioEncoder> createEncoder(const Plugin& plugin)
{
    com::ComPtr<IAudioEncoder> encoder;
    const HRESULT hr =
        CoCreateInstance(plugin.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder, encoder.putVoid());
    if (FAILED(hr))
        throw std::runtime_error(std::string("CoCreateInstance: ") + describeHResult(hr));
    return encoder;
}

// A clip whose channels all differ (a tone of its own on each, one of them modulated), so a
// channel in the wrong place cannot pass for the right one.
inline void makeDistinctChannels(const fs::path& out, double seconds, int rate, int channels,
                                 const std::string& codec = "pcm_s16le")
{
    std::string exprs;
    for (int c = 0; c < channels; ++c) {
        const int frequency = 300 + 170 * c;
        exprs += (c ? "|" : "") + std::string("0.3*sin(2*PI*") + std::to_string(frequency) + "*t)+0.1*sin(2*PI*" +
                 std::to_string(2 * frequency + 1000) + "*t)*sin(2*PI*" + std::to_string(c + 1) + "*t)";
    }
    const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i " +
                            testenv::shellQuote("aevalsrc=exprs=" + exprs + ":s=" + std::to_string(rate) +
                                            ":d=" + std::to_string(seconds)) +
                            " -c:a " + codec + " -bitexact " + testenv::shellQuote(out.string());
    if (mp3check::run(cmd).status != 0)
        throw std::runtime_error("ffmpeg could not write " + out.string());
}

// The raw samples ffmpeg decodes from file, in a PCM codec (pcm_u8, pcm_s16le, pcm_s24le).
inline std::string decodeRaw(const fs::path& file, const std::string& codec)
{
    const auto r = mp3check::run("ffmpeg -nostdin -loglevel error -i " + testenv::shellQuote(file.string()) + " -f " +
                                 codec.substr(4) + " -acodec " + codec + " -");
    if (r.status != 0)
        throw std::runtime_error("ffmpeg could not decode " + file.string());
    return r.output;
}

// 16-bit audio decoded from file and resampled to rate, channel layout as the decoder gives it.
inline mp3check::Pcm decodeAt(const fs::path& file, int rate)
{
    const mp3check::Probe p = mp3check::probe(file);
    const auto r = mp3check::run("ffmpeg -nostdin -loglevel error -i " + testenv::shellQuote(file.string()) +
                                 " -ar " + std::to_string(rate) + " -f s16le -acodec pcm_s16le -");
    if (r.status != 0)
        throw std::runtime_error("ffmpeg could not decode " + file.string());
    mp3check::Pcm pcm;
    pcm.rate = rate;
    pcm.channels = p.channels;
    pcm.samples.resize(r.output.size() / 2);
    std::memcpy(pcm.samples.data(), r.output.data(), pcm.samples.size() * 2);
    return pcm;
}

// One ffprobe entry ("stream=bit_rate", "format=bit_rate") of the first audio stream.
inline std::string probeEntry(const fs::path& file, const std::string& entry)
{
    auto r = mp3check::run("ffprobe -v error -select_streams a:0 -show_entries " + entry +
                           " -of default=nw=1:nk=1 " + testenv::shellQuote(file.string()));
    while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r'))
        r.output.pop_back();
    return r.output;
}

// Six seconds of stereo pink noise, two independent channels: a VBR encoder spends less on a
// mono signal, and noise is where the bit rate shows.
inline mp3check::PcmStream stereoNoise(const fs::path& wav)
{
    if (mp3check::run("ffmpeg -nostdin -loglevel error -y -filter_complex "
                      "'anoisesrc=c=pink:a=0.3:d=6:r=44100:seed=3[a];anoisesrc=c=pink:a=0.3:d=6:r=44100:seed=4[b];"
                      "[a][b]amerge=inputs=2[out]' -map '[out]' -c:a pcm_s16le "
                      + testenv::shellQuote(wav.string()))
            .status
        != 0)
        throw std::runtime_error("ffmpeg could not write " + wav.string());
    return mp3check::readPcmStream(wav);
}

struct BitRateCase {
    std::optional<DWORD> setting; // none: the setting is left as it is (absent at first)
    double kbps;                  // the average rate expected
};

// Encodes pcm into out at each case's setting in turn; the rate ffprobe gives as entry is within
// 15 % of the case's.
inline void expectBitRates(const Plugin& plugin, const mp3check::PcmStream& pcm, const fs::path& out,
                           std::span<const BitRateCase> cases, const std::string& entry)
{
    for (const BitRateCase& c : cases) {
        SCOPED_TRACE(c.setting ? std::to_string(*c.setting) : "no setting");
        if (c.setting)
            setSetting(plugin, *c.setting);
        mp3check::feedEncoder(createEncoder(plugin).get(), pcm, out);
        const double measured = std::stod(probeEntry(out, entry)) / 1000;
        EXPECT_NEAR(measured, c.kbps, c.kbps * 0.15);
    }
}

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::useFreshRegistry();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { CoUninitialize(); }

    static void registerPlugin(const Plugin& plugin)
    {
        ASSERT_EQ(testenv::regsvr(testenv::library(plugin.library)), 0) << plugin.library;
    }

    fs::path m_dir = testenv::makeTempDir("plugins");
    MessageSink m_messages;
};

} // namespace plugintest
