/*
 * The helpers shell out to ffmpeg and ffprobe through run, and read MP3 and WAV bytes directly
 * with small hand-written parsers. makeWav, convertWav, probe and decode each build a command
 * line, quote the paths, and throw when the exit status is not 0. wavData and wavFormat load the
 * whole file and share findChunk to locate a chunk, while parseFrames steps from header to header
 * using the size that readFrame computes. compare takes two Pcm values, first finds the shift
 * between them, then measures the noise at that shift. No state is kept between calls.
 */
#include "codecs/lame_enc/mp3_check.h"

#include "support/test_environment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace mp3check {
namespace {

// Bit rates by [MPEG-1 ? 0 : 1][index] for layer III; sample rates by [version row][index].
constexpr int bitrateTable[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1}};
// Rows are MPEG-1, MPEG-2 and MPEG-2.5. The -1 entries are never read, because readFrame rejects
// those indexes before the lookup.
constexpr int rateTable[3][4] = {{44100, 48000, 32000, -1}, {22050, 24000, 16000, -1}, {11025, 12000, 8000, -1}};

// Returns how many bytes to skip to get past a leading ID3v2 tag, or 0 when the file does not
// begin with one.
std::size_t id3v2Size(const std::vector<std::uint8_t>& f)
{
    if (f.size() < 10 || std::memcmp(f.data(), "ID3", 3) != 0)
        return 0;
    // Each size byte carries seven bits, so the top bit is masked off. Bytes 00 00 02 01 give 2 *
    // 128 + 1 = 257, and the function returns 267 with the header added.
    std::size_t size = (f[6] & 0x7F) << 21 | (f[7] & 0x7F) << 14 | (f[8] & 0x7F) << 7 | (f[9] & 0x7F);
    // The stored size leaves out the 10-byte header, and also the 10-byte footer that flag 0x10
    // announces.
    return 10 + size + ((f[5] & 0x10) ? 10 : 0);
}

// Decodes the header at the given offset into frame. Every rejection comes before the first write,
// so a false result leaves frame untouched.
bool readFrame(const std::vector<std::uint8_t>& f, std::size_t at, Frame* frame)
{
    if (at + 4 > f.size() || f[at] != 0xFF || (f[at + 1] & 0xE0) != 0xE0)
        return false;
    // Version bits 3, 2 and 0 mean MPEG-1, MPEG-2 and MPEG-2.5, and 1 is reserved. Layer bits
    // count backwards, so 1 is layer III.
    int versionBits = (f[at + 1] >> 3) & 3;
    int layerBits = (f[at + 1] >> 1) & 3;
    int bitrateIndex = f[at + 2] >> 4;
    int rateIndex = (f[at + 2] >> 2) & 3;
    // Bit rate index 0 is free format, whose frame size cannot be worked out from the header.
    // Refusing it and the invalid indexes keeps zero and -1 out of the size formula below.
    if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    frame->offset = at;
    frame->version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    frame->layer = 3;
    frame->bitrate = bitrateTable[frame->version == 1 ? 0 : 1][bitrateIndex];
    frame->sampleRate = rateTable[frame->version == 1 ? 0 : frame->version == 2 ? 1 : 2][rateIndex];
    // The protection bit is inverted: 0 means a 16-bit CRC follows the header.
    frame->crc = (f[at + 1] & 1) == 0;
    bool padding = (f[at + 2] >> 1) & 1;
    frame->privateBit = f[at + 2] & 1;
    frame->mode = f[at + 3] >> 6;
    frame->copyright = (f[at + 3] >> 3) & 1;
    frame->original = (f[at + 3] >> 2) & 1;
    int coefficient = frame->version == 1 ? 144 : 72;
    // Integer division drops the fraction before the padding byte is added. MPEG-1 at 128 kbit/s
    // and 44100 Hz gives 144 * 128000 / 44100 = 417, or 418 with padding.
    frame->size = static_cast<std::size_t>(coefficient * frame->bitrate * 1000 / frame->sampleRate + padding);
    std::size_t side = at + 4 + (frame->crc ? 2 : 0);
    // The back pointer has 9 bits in MPEG-1 and 8 in the later versions, so bytes 01 80 read as 3
    // in MPEG-1. If the file ends before it, the field keeps its default of 0.
    if (side + 2 <= f.size())
        frame->mainDataBegin = frame->version == 1 ? (f[side] << 1 | f[side + 1] >> 7) : f[side];
    // The side information is shorter for mono and for the lower sample rates, and the Info or
    // Xing mark is looked for right behind it.
    std::size_t sideLength = frame->version == 1 ? (frame->mode == 3 ? 17 : 32) : (frame->mode == 3 ? 9 : 17);
    std::size_t tag = side + sideLength;
    frame->infoTag = tag + 4 <= f.size() &&
                     (std::memcmp(&f[tag], "Info", 4) == 0 || std::memcmp(&f[tag], "Xing", 4) == 0);
    return true;
}

} // namespace

// Standard error is not captured. The status is -1 when the pipe cannot be opened or the command
// did not exit normally, so callers need only test for 0.
CommandResult run(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 65536> buffer;
    std::size_t n;
    // Appending by count keeps zero bytes, which decode relies on for raw PCM. Reading to the end
    // before pclose lets the command finish its output.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void makeWav(const std::filesystem::path& out, double seconds, int rate, int channels,
             const std::string& codec)
{
    std::string left = "0.3*sin(2*PI*440*t)+0.2*sin(2*PI*1250*t)*sin(2*PI*0.5*t)";
    std::string right = "0.3*sin(2*PI*660*t)+0.15*sin(2*PI*2200*t)";
    std::string exprs = left;
    // aevalsrc takes one expression per channel, separated by bars. Odd channels get the right
    // expression and even ones the left, so three channels become left|right|left.
    for (int c = 1; c < channels; ++c)
        exprs += "|" + (c % 2 ? right : left);
    std::ostringstream cmd;
    cmd << "ffmpeg -nostdin -loglevel error -y -f lavfi -i "
        << testenv::shellQuote("aevalsrc=exprs=" + exprs + ":s=" + std::to_string(rate) +
                               ":d=" + std::to_string(seconds))
        << " -c:a " << codec << " -bitexact " << testenv::shellQuote(out.string());
    if (run(cmd.str()).status != 0)
        throw std::runtime_error("ffmpeg could not write " + out.string());
}

void convertWav(const std::filesystem::path& in, const std::filesystem::path& out, const std::string& codec)
{
    std::string cmd = "ffmpeg -nostdin -loglevel error -y -i " + testenv::shellQuote(in.string()) + " -c:a " + codec +
                      " -bitexact " + testenv::shellQuote(out.string());
    if (run(cmd).status != 0)
        throw std::runtime_error("ffmpeg could not convert " + in.string());
}

// ffprobe prints key=value lines without section wrappers, and they are matched by key, so their
// order does not matter. A key that is absent leaves the default in Probe.
Probe probe(const std::filesystem::path& file)
{
    std::string cmd = "ffprobe -v error -select_streams a:0 -show_entries "
                      "stream=codec_name,sample_rate,channels:format=duration -of default=nw=1 " +
                      testenv::shellQuote(file.string());
    CommandResult r = run(cmd);
    if (r.status != 0)
        throw std::runtime_error("ffprobe could not read " + file.string());
    Probe p;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // The duration can be the text N/A, which is skipped below because std::stod would throw
        // on it.
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "codec_name")
            p.codec = value;
        else if (key == "sample_rate")
            p.rate = std::stoi(value);
        else if (key == "channels")
            p.channels = std::stoi(value);
        else if (key == "duration" && value != "N/A")
            p.duration = std::stod(value);
    }
    return p;
}

Pcm decode(const std::filesystem::path& file)
{
    // The raw PCM from ffmpeg has no header, so the rate and channel count must come from ffprobe.
    Probe p = probe(file);
    CommandResult r = run("ffmpeg -nostdin -loglevel error -i " + testenv::shellQuote(file.string()) +
                          " -f s16le -acodec pcm_s16le -");
    if (r.status != 0)
        throw std::runtime_error("ffmpeg could not decode " + file.string());
    Pcm pcm;
    pcm.rate = p.rate;
    pcm.channels = p.channels;
    // Two bytes make one sample. The copy takes the little-endian bytes as they are, which needs a
    // little-endian host.
    pcm.samples.resize(r.output.size() / 2);
    std::memcpy(pcm.samples.data(), r.output.data(), pcm.samples.size() * 2);
    return pcm;
}

// A file that cannot be opened gives an empty vector instead of an exception. findChunk then
// reports it as not being a WAV file.
std::vector<std::uint8_t> readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The caller must make sure that four bytes exist at the offset. The top byte is widened to
// unsigned first, so its shift cannot run into the sign bit of an int.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The chunk named id: its offset and size, within the bounds of the file.
std::pair<std::size_t, std::size_t> findChunk(const std::vector<std::uint8_t>& bytes, const char* id,
                                              const std::filesystem::path& wav)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        throw std::runtime_error(wav.string() + " is not a WAV file");
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        // The declared size is capped on return. With the payload at offset 44 of a 1000-byte
        // file, a declared 0xFFFFFFFF becomes 956.
        std::size_t size = le32(bytes, at + 4);
        if (std::memcmp(&bytes[at], id, 4) == 0)
            return {at + 8, std::min(size, bytes.size() - at - 8)};
        // RIFF chunks are padded to an even length that the size field does not count, so a 5-byte
        // chunk advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    throw std::runtime_error(wav.string() + " has no " + id + " chunk");
}

void put16(std::vector<std::uint8_t>& b, unsigned v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

} // namespace

std::vector<std::uint8_t> wavData(const std::filesystem::path& wav)
{
    std::vector<std::uint8_t> bytes = readFile(wav);
    auto [at, size] = findChunk(bytes, "data", wav);
    return {bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size)};
}

WavFormat wavFormat(const std::filesystem::path& wav)
{
    std::vector<std::uint8_t> bytes = readFile(wav);
    auto [at, size] = findChunk(bytes, "fmt ", wav);
    // The fields read below reach up to byte 15 of the chunk, so 16 bytes are the least it can
    // hold.
    if (size < 16)
        throw std::runtime_error(wav.string() + " has a short fmt chunk");
    return {static_cast<int>(le32(bytes, at + 4)), bytes[at + 14] | bytes[at + 15] << 8,
            bytes[at + 2] | bytes[at + 3] << 8};
}

void writeWav(const std::filesystem::path& out, const WavFormat& format, const std::vector<std::uint8_t>& data)
{
    // Bits are rounded up to whole bytes per sample, so 24-bit stereo gives 2 * 3 = 6.
    const unsigned blockAlign = static_cast<unsigned>(format.channels * ((format.bitsPerSample + 7) / 8));
    std::vector<std::uint8_t> header{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    put32(header, static_cast<std::uint32_t>(36 + data.size()));
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(header, 16);
    put16(header, 1);
    put16(header, static_cast<unsigned>(format.channels));
    put32(header, static_cast<std::uint32_t>(format.rate));
    put32(header, static_cast<std::uint32_t>(format.rate) * blockAlign);
    put16(header, blockAlign);
    put16(header, static_cast<unsigned>(format.bitsPerSample));
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    put32(header, static_cast<std::uint32_t>(data.size()));
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // One check is enough for the open and both writes, since a failed stream stays failed.
    if (!file)
        throw std::runtime_error("could not write " + out.string());
}

std::vector<Frame> parseFrames(const std::vector<std::uint8_t>& file)
{
    std::vector<Frame> frames;
    std::size_t at = id3v2Size(file);
    while (at < file.size()) {
        Frame frame;
        if (!readFrame(file, at, &frame)) {
            // An ID3v1 tag is exactly 128 bytes at the very end, so TAG anywhere else still counts
            // as stray data.
            if (file.size() - at == 128 && std::memcmp(&file[at], "TAG", 3) == 0)
                break;
            throw std::runtime_error("no MPEG frame at offset " + std::to_string(at));
        }
        frames.push_back(frame);
        // The size is never 0 for an accepted header, so the walk always advances. A last frame
        // cut short by the end of the file is still listed.
        at += frame.size;
    }
    return frames;
}

Match compare(const Pcm& source, const Pcm& decoded, long maxLag)
{
    if (source.channels != decoded.channels || source.channels == 0)
        throw std::runtime_error("channel counts differ");
    const long channels = source.channels;
    const long sourceFrames = static_cast<long>(source.frames());
    const long decodedFrames = static_cast<long>(decoded.frames());
    auto at = [](const Pcm& p, long frame, long channel) {
        return static_cast<double>(p.samples[static_cast<std::size_t>(frame * p.channels + channel)]);
    };
    // Lag search on a window of the first channel: the lag with the least squared difference
    // between decoded[i + lag] and source[i] (plain correlation would favour louder stretches).
    const long window = std::min<long>(16384, sourceFrames / 2);
    // Starting maxLag frames in leaves room for negative lags. For a source of 44100 frames and
    // the default maxLag, start is 2400 and the window is 16384 frames.
    const long start = std::min<long>(maxLag, sourceFrames / 4);
    long bestLag = 0;
    double bestError = -1;
    for (long lag = -maxLag; lag <= maxLag; ++lag) {
        // Lags whose window would leave the decoded audio are skipped, as the sample accessor
        // checks no bounds. If none fits, the lag stays 0.
        if (start + lag < 0 || start + window + lag > decodedFrames)
            continue;
        double error = 0;
        for (long i = start; i < start + window; ++i) {
            double d = at(source, i, 0) - at(decoded, i + lag, 0);
            error += d * d;
        }
        // A negative bestError means nothing has been measured yet. On a tie the earlier, lower
        // lag stays.
        if (bestError < 0 || error < bestError) {
            bestError = error;
            bestLag = lag;
        }
    }
    double signal = 0, noise = 0;
    // With a lag of -100 the loop starts at source frame 100, so that the decoded index begins at
    // 0.
    for (long i = std::max(0L, -bestLag); i < sourceFrames && i + bestLag < decodedFrames; ++i)
        for (long c = 0; c < channels; ++c) {
            double s = at(source, i, c), d = at(decoded, i + bestLag, c);
            signal += s * s;
            noise += (s - d) * (s - d);
        }
    Match m;
    m.lag = bestLag;
    // 200 dB stands for no difference at all, where the ratio would divide by zero. Signal energy
    // 1000 times the noise gives 30 dB.
    m.snrDb = noise == 0 ? 200.0 : 10 * std::log10(signal / noise);
    return m;
}

} // namespace mp3check
