/*
 * Produces the PCM that the codec tests compress, either computed sample by sample from a seeded
 * generator or rendered by the ffmpeg tool. makeSignal works in signed 64-bit values scaled to the
 * format's width and passes each one to putSample, which holds the byte layout. makeMusicClip
 * instead assembles ffmpeg expressions, renders them to a stereo WAV and converts that to the
 * requested format, keeping the bytes in a map for later calls.
 */
#include "codecs/ape/signals.h"

#include "support/test_environment.h"

#include <cmath>
#include <map>
#include <numbers>
#include <random>

namespace apetest {
namespace {

// The value must already lie in the signed range of the width, because the casts drop higher bits
// silently.
void putSample(Bytes& out, std::int64_t value, int bits)
{
    // 8-bit PCM is unsigned around 128, so -128 becomes 0, 0 becomes 128 and 127 becomes 255.
    if (bits == 8) {
        out.push_back(std::uint8_t(value + 128));
        return;
    }
    // The low byte goes first; the unsigned conversion keeps two's complement, so -2 in 16 bits
    // gives FE FF.
    for (int b = 0; b < bits / 8; ++b)
        out.push_back(std::uint8_t(std::uint64_t(value) >> (8 * b)));
}

} // namespace

std::string signalName(Signal signal)
{
    switch (signal) {
    case Signal::Tone: return "Tone";
    case Signal::Silence: return "Silence";
    case Signal::FullScaleNoise: return "FullScaleNoise";
    case Signal::Square: return "Square";
    case Signal::SameInAllChannels: return "SameInAllChannels";
    case Signal::FirstSilent: return "FirstSilent";
    }
    return "?";
}

Bytes makeSignal(Signal signal, const PcmFormat& format, std::int64_t blocks, std::uint32_t seed)
{
    const std::int64_t maximum = (std::int64_t(1) << (format.bits - 1)) - 1;
    const std::int64_t minimum = -maximum - 1;
    // One generator serves all blocks and channels, so an added or reordered draw changes every
    // later sample of the signals that use it.
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> anyValue(minimum, maximum);
    Bytes out;
    out.reserve(std::size_t(blocks * format.blockAlign()));
    for (std::int64_t i = 0; i < blocks; ++i) {
        for (int c = 0; c < format.channels; ++c) {
            std::int64_t v = 0;
            switch (signal) {
            case Signal::Tone: {
                const double t = double(i) / format.rate;
                // The sines peak at 0.5 together and the noise adds at most 0.01, so no clipping
                // is needed. The first sine is 220 Hz in channel 0 and 275 Hz in channel 1.
                const double x = 0.3 * std::sin(2 * std::numbers::pi * (220 + 55 * c) * t)
                    + 0.2 * std::sin(2 * std::numbers::pi * 331 * t) + 0.01 * (double(random() % 2001) / 1000 - 1);
                v = std::llround(x * maximum);
                break;
            }
            case Signal::Silence:
                break;
            case Signal::SameInAllChannels:
                v = std::llround(0.9 * maximum * std::sin(2 * std::numbers::pi * 440 * double(i) / format.rate));
                break;
            case Signal::FirstSilent:
                // The noise spans -32 to 31, so even at 8 bits the sum stays between -96 and 95.
                if (c > 0)
                    v = std::llround(0.5 * maximum * std::sin(2 * std::numbers::pi * 550 * double(i) / format.rate))
                        + std::int64_t(random() % 64) - 32;
                break;
            case Signal::FullScaleNoise:
                v = anyValue(random);
                break;
            case Signal::Square:
                // The level flips every 50 blocks; channel 1 runs 17 blocks ahead and first flips
                // at block 33.
                v = ((i + 17 * c) / 50) % 2 ? maximum : minimum;
                break;
            }
            putSample(out, v, format.bits);
        }
    }
    return out;
}

Bytes makeMusicClip(const PcmFormat& format)
{
    static std::map<std::tuple<int, int, int>, Bytes> cache;
    const auto key = std::make_tuple(format.rate, format.bits, format.channels);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // Chords of three voices with vibrato, changing every second, each note with a decaying
    // attack, over a band-limited noise "drum" on every half second.
    const std::string voice = "sin(2*PI*F*t*(1+0.003*sin(2*PI*5*t)))";
    // Nested if() calls pick a, b, c or d by the current second of a four-second cycle. The result
    // replaces the F in voice, the only capital F there.
    auto chordVoice = [&](const char* a, const char* b, const char* c, const char* d) {
        std::string f = std::string("(if(lt(mod(t,4),1),") + a + ",if(lt(mod(t,4),2)," + b + ",if(lt(mod(t,4),3),"
            + c + "," + d + "))))";
        std::string v = voice;
        v.replace(v.find('F'), 1, f);
        return v;
    };
    const std::string envelope = "(0.3+0.7*exp(-3*mod(t,1)))";
    const std::string drum = "0.25*exp(-18*mod(t,0.5))*(random(0)-0.5)";
    const std::string left = "0.16*" + envelope + "*(" + chordVoice("261.6", "220", "174.6", "196") + "+"
        + chordVoice("329.6", "261.6", "220", "246.9") + "+" + chordVoice("392", "329.6", "261.6", "293.7") + ")+"
        + drum;
    const std::string right = "0.16*" + envelope + "*(" + chordVoice("261.6", "220", "174.6", "196") + "+"
        + chordVoice("329.6", "261.6", "220", "246.9") + "+" + chordVoice("392", "329.6", "261.6", "293.7")
        + ")*0.9+0.8*" + drum;
    using testenv::shellQuote;
    // The single quotes keep the commas inside the expressions from being read as filter
    // separators.
    const auto wav = testenv::sharedMedia("-f lavfi -i " + shellQuote("aevalsrc=exprs='" + left + "|" + right + "':s=48000:d=6")
                                              + " -af lowpass=f=9000,aecho=0.8:0.6:60:0.3 -c:a pcm_s32le",
                                          "wav");
    // The width must be 8, 16 or 24, as all others take the s24le branch.
    const char* sampleFormat = format.bits == 8 ? "u8" : format.bits == 16 ? "s16le" : "s24le";
    const auto raw = testenv::sharedMedia("-i " + shellQuote(wav.string()) + " -ar " + std::to_string(format.rate)
                                              + " -ac " + std::to_string(format.channels) + " -f " + sampleFormat,
                                          "raw");
    return cache[key] = readFile(raw);
}

} // namespace apetest
