/*
 * Turns an input name into the path of a raw PCM file, and parses the table whose rows carry such
 * names. Names starting with special_ lead to writeSpecialInputs, which builds both special files
 * in one go from sines and PythonRandom noise; other names are looked up in toneInputs and
 * rendered by the ffmpeg tool. The rows hold exact sizes and an MD5, so the expressions, the seed
 * and the order of random draws must stay as they are.
 */
#include "codecs/ape/vector_inputs.h"

#include "codecs/ape/test_media.h"
#include "support/test_environment.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace apetest {
namespace {

namespace fs = std::filesystem;

// The tones: two partly modulated voices, a bright partial and a little noise per side.
const std::string L = "0.25*sin(2*PI*220*t+2*sin(2*PI*0.5*t))+0.15*sin(2*PI*331*t)*sin(2*PI*0.25*t)"
                      "+0.08*sin(2*PI*1760*t+3*sin(2*PI*5*t))+0.02*(random(0)-0.5)";
const std::string R = "0.22*sin(2*PI*221*t+2*sin(2*PI*0.5*t))+0.12*sin(2*PI*495*t)*sin(2*PI*0.3*t)"
                      "+0.07*sin(2*PI*1320*t+3*sin(2*PI*4*t))+0.02*(random(1)-0.5)";
// The loud pair peaks at 0.6 + 0.3 + 0.045 = 0.945 of full scale on this side and 0.55 + 0.35 +
// 0.045 on the other, just short of clipping.
const std::string LL = "0.6*sin(2*PI*60*t)+0.3*sin(2*PI*220*t+2*sin(2*PI*0.5*t))+0.09*(random(0)-0.5)";
const std::string LR = "0.55*sin(2*PI*61*t)+0.35*sin(2*PI*330*t)+0.09*(random(1)-0.5)";

// expressions holds one formula per channel, separated by |. An empty layout leaves the channel
// layout to ffmpeg.
struct ToneInput {
    std::string expressions;
    int rate;
    int seconds;
    std::string sampleFormat;
    std::string layout;
};

const std::map<std::string, ToneInput>& toneInputs()
{
    // Built on the first call, after the strings above are initialised provided that call comes
    // once main runs. The first entry gives 44100 * 20 * 4 = 3528000 bytes.
    static const std::map<std::string, ToneInput> inputs = {
        {"s16_stereo_44k", {L + "|" + R, 44100, 20, "s16le", ""}},
        {"s16_mono_44k", {L, 44100, 10, "s16le", ""}},
        {"u8_mono_22k", {L, 22050, 10, "u8", ""}},
        {"u8_stereo_44k", {L + "|" + R, 44100, 6, "u8", ""}},
        {"s24_stereo_96k", {L + "|" + R, 96000, 8, "s24le", ""}},
        {"s24_loud_48k", {LL + "|" + LR, 48000, 8, "s24le", ""}},
        {"s16_loud_48k", {LL + "|" + LR, 48000, 8, "s16le", ""}},
        {"s32_stereo_48k", {L + "|" + R, 48000, 6, "s32le", ""}},
        {"s16_6ch_48k",
         {L + "|" + R + "|0.5*(" + L + ")|0.5*(" + R + ")|0.3*sin(2*PI*50*t)|0.1*(" + L + ")+0.1*(" + R + ")",
          48000, 5, "s16le", "5.1"}},
    };
    return inputs;
}

// MT19937 seeded the way Python's random.seed(int) seeds it, and its random()/uniform().
class PythonRandom {
public:
    // Fills the state from a constant, then mixes the seed in over two passes. With a key of one
    // word the key index stays 0, so the first pass adds just the seed. Unsigned wrap-around is
    // part of the algorithm.
    explicit PythonRandom(std::uint32_t seed)
    {
        m_state[0] = 19650218u;
        for (int i = 1; i < N; ++i)
            m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + std::uint32_t(i);
        // Key of one word: the seed.
        int i = 1;
        for (int k = N; k; --k) {
            m_state[i] = (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1664525u)) + seed;
            // Word 0 is not mixed directly; it takes the last word's value so that the next step,
            // at i = 1, has the right predecessor.
            if (++i >= N) {
                m_state[0] = m_state[N - 1];
                i = 1;
            }
        }
        // i carries over from the first pass: 623 steps reach the end, the last one redoes word 1,
        // and this pass starts at 2.
        for (int k = N - 1; k; --k) {
            m_state[i] = (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1566083941u)) - std::uint32_t(i);
            if (++i >= N) {
                m_state[0] = m_state[N - 1];
                i = 1;
            }
        }
        // A nonzero word keeps the state from being all zero, from which next would give only
        // zeros.
        m_state[0] = 0x80000000u;
        m_index = N;
    }

    double random()
    {
        // Joins 27 and 26 bits into a 53-bit number and divides by 2^53, giving 0 up to but not
        // including 1. a must be drawn before b.
        const std::uint32_t a = next() >> 5, b = next() >> 6;
        return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
    }
    double uniform(double low, double high) { return low + (high - low) * random(); }

private:
    static constexpr int N = 624;

    std::uint32_t next()
    {
        if (m_index >= N) {
            // Renews the words in place and in ascending order: from k = 227 on, the word 397
            // places ahead wraps to one already renewed in this pass.
            for (int k = 0; k < N; ++k) {
                const std::uint32_t y = (m_state[k] & 0x80000000u) | (m_state[(k + 1) % N] & 0x7FFFFFFFu);
                m_state[k] = m_state[(k + 397) % N] ^ (y >> 1) ^ ((y & 1) ? 0x9908B0DFu : 0);
            }
            m_index = 0;
        }
        // The shifts below change only the returned value, not the stored word.
        std::uint32_t y = m_state[m_index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    std::uint32_t m_state[N];
    int m_index;
};

// This is the frame length blocksPerFrame gives for levels 1000 to 3000, so each full section
// below fills one frame there; at 4000 the four stereo sections share a single frame.
constexpr int FrameBlocks = 73728;

// Each call uses one uniform draw, two words of the generator, so the calls must keep their number
// and order.
struct ToneMaker {
    PythonRandom random{7};
    // int(a * sin(2*pi*f*i/44100) + uniform(-60, 60)), evaluated as the original generator does.
    std::int16_t operator()(int i, int f, int a)
    {
        // Evaluated left to right in double, so f * i is not formed as an int and the rounding
        // stays fixed.
        const double phase = 2 * std::numbers::pi * f * i / 44100;
        return std::int16_t(std::trunc(a * std::sin(phase) + random.uniform(-60, 60)));
    }
};

void append(std::vector<std::int16_t>& out, std::initializer_list<std::int16_t> values)
{
    out.insert(out.end(), values);
}

// Frames of 16-bit stereo: both silent, left == right, first silent, ordinary, a short silent tail.
// Then the mono file: silent frame, tone, short silent tail. One random stream for both, in order.
void writeSpecialInputs(const fs::path& dir)
{
    ToneMaker tone;
    std::vector<std::int16_t> stereo(2 * FrameBlocks, 0);
    for (int i = 0; i < FrameBlocks; ++i) {
        // Drawn once and stored twice; a second call would add different noise and the channels
        // would no longer match.
        const std::int16_t s = tone(i, 330, 9000);
        append(stereo, {s, s});
    }
    for (int i = 0; i < FrameBlocks; ++i)
        append(stereo, {0, tone(i, 550, 7000)});
    for (int i = 0; i < FrameBlocks; ++i) {
        // The first channel takes its draw before the second.
        const std::int16_t first = tone(i, 220, 8000);
        append(stereo, {first, tone(i, 221, 8000)});
    }
    // 2000 samples are 1000 blocks, for 295912 blocks in all.
    stereo.insert(stereo.end(), 2000, 0);
    writeRaw(dir / "special_s16_stereo.raw", stereo.data(), stereo.size() * 2);

    std::vector<std::int16_t> mono(FrameBlocks, 0);
    for (int i = 0; i < FrameBlocks; ++i)
        mono.push_back(tone(i, 440, 10000));
    mono.insert(mono.end(), 500, 0);
    writeRaw(dir / "special_s16_mono.raw", mono.data(), mono.size() * 2);
}

} // namespace

std::vector<VectorRow> readVectorTable()
{
    const fs::path path = fs::path(WAVORY_APE_TEST_DATA) / "expected.tsv";
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::vector<VectorRow> rows;
    std::string line;
    // The first line is dropped unread, so data must start on the second.
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::istringstream fields(line);
        VectorRow row;
        // Fields are split at whitespace, so an empty one would shift all that follow.
        fields >> row.input >> row.rate >> row.bits >> row.channels >> row.level >> row.pcmBytes >> row.apeBytes
            >> row.apeMd5;
        rows.push_back(row);
    }
    return rows;
}

fs::path makeVectorInput(const std::string& name, const fs::path& dir)
{
    if (name.starts_with("special_")) {
        const fs::path path = dir / (name + ".raw");
        // Either special name creates both files, so the other finds its file in place when dir is
        // the same.
        if (!fs::exists(path))
            writeSpecialInputs(dir);
        return path;
    }
    // An unknown name throws std::out_of_range here.
    const ToneInput& tone = toneInputs().at(name);
    std::string source = "aevalsrc=exprs='" + tone.expressions + "':s=" + std::to_string(tone.rate)
        + ":d=" + std::to_string(tone.seconds);
    if (!tone.layout.empty())
        source += ":c=" + tone.layout;
    return testenv::sharedMedia("-f lavfi -i " + testenv::shellQuote(source) + " -f " + tone.sampleFormat, "raw");
}

} // namespace apetest
