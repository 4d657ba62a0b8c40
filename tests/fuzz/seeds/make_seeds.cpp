// Writes the seed corpus of every fuzz target into <folder>/<target>/ at build time: valid inputs
// made by the program's own writers where it has them, so fuzzing starts from the paths that work.

#include "platform/registry/text_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

// Replaces <folder>/<target>/<name> with exactly these bytes, making the folders first because an
// ofstream does not create them. The stream is tested once, after the write: a failed open leaves
// it in the failed state too, so both errors reach the same throw. Nothing in main catches it, so
// the program ends with an error instead of going on without the seed.
void write(const fs::path& folder, const std::string& target, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(folder / target);
    std::ofstream out(folder / target / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / target / name).string());
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Stores each UTF-16 unit low byte first, whatever the machine's own byte order: U+00E9 becomes E9
// 00. No terminator is added, so callers put the NULs they want into the string.
Bytes units(const std::u16string& text)
{
    Bytes out;
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

// Low byte first, and bits above the sixteenth are dropped: 0xFFFE is stored as FE FF.
void put16(Bytes& b, unsigned v) { b.push_back(v & 0xFF); b.push_back(v >> 8 & 0xFF); }
void put32(Bytes& b, std::uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }
// Takes exactly four bytes without looking for a terminator, so a tag may hold NULs, as "ab\0\0"
// does below.
void tag(Bytes& b, const char* four) { b.insert(b.end(), four, four + 4); }

// A WAV of a short tone: tag 1 (PCM), 3 (float) or 0xFFFE (extensible around PCM), an optional
// chunk before "data".
Bytes wav(unsigned formatTag, unsigned channels, unsigned bits, std::uint32_t rate, unsigned frames, bool extraChunk)
{
    Bytes samples;
    for (unsigned f = 0; f < frames; ++f) {
        const double v = std::sin(f * 0.2) * 0.5;
        for (unsigned c = 0; c < channels; ++c) {
            // A float sample takes four bytes whatever bits says, so a caller passing tag 3 must
            // pass 32 bits for the header to agree with the data.
            if (formatTag == 3) {
                float x = static_cast<float>(v);
                std::uint32_t u;
                std::memcpy(&u, &x, 4);
                put32(samples, u);
                continue;
            }
            // The sample is scaled to 32 bits and its top bits are kept: s >> 16 for 16 bits, s >>
            // 8 for 24. Eight-bit WAV samples are unsigned around 128, so the silent first frame
            // is 0x80 there and zero bytes at the wider sizes.
            const auto s = static_cast<std::int32_t>(v * 2147483647.0);
            const unsigned bytes = bits / 8;
            for (unsigned i = 0; i < bytes; ++i)
                samples.push_back(static_cast<std::uint8_t>((bits == 8 ? (s >> 24) + 128 : s >> (32 - bits)) >> (8 * i)));
        }
    }
    Bytes fmt;
    put16(fmt, formatTag);
    put16(fmt, channels);
    put32(fmt, rate);
    // Bytes per second, then bytes per frame: 44100 Hz with two 16-bit channels gives 176400 and
    // 4.
    put32(fmt, rate * channels * bits / 8);
    put16(fmt, channels * bits / 8);
    put16(fmt, bits);
    if (formatTag == 0xFFFE) {
        // Counts the bytes that follow it: 2 + 4 + 16 = 22. With them "fmt " grows from 16 bytes
        // to 40.
        put16(fmt, 22);
        put16(fmt, bits);
        put32(fmt, channels == 2 ? 3 : 4);
        const std::uint8_t pcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), pcmGuid, pcmGuid + 16);
    }
    Bytes body;
    tag(body, "WAVE");
    tag(body, "fmt ");
    put32(body, static_cast<std::uint32_t>(fmt.size()));
    body.insert(body.end(), fmt.begin(), fmt.end());
    if (extraChunk) {
        tag(body, "LIST");
        // The payload is 4 + 4 + 2 = 10 bytes, an even size, so no pad byte is due before "data".
        // The chunk moves the samples past offset 44, which a reader finds only by walking the
        // chunks.
        put32(body, 10);
        tag(body, "INFO");
        tag(body, "ab\0\0");
        put16(body, 0);
    }
    tag(body, "data");
    put32(body, static_cast<std::uint32_t>(samples.size()));
    body.insert(body.end(), samples.begin(), samples.end());
    Bytes file;
    tag(file, "RIFF");
    // The RIFF size leaves out its own tag and size field. The first wave below has 64 * 4 = 256
    // sample bytes, so body is 4 + 24 + 8 + 256 = 292 bytes and the file 300.
    put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Fills a key tree with one value for each form the text can take (quoted, dword, hex, default,
// escaped) and lets the program's own formatter write it.
std::string registryText()
{
    using namespace registry::detail;
    Key root;
    auto dword = [](std::uint32_t v) { Bytes b; put32(b, v); return std::vector<BYTE>(b.begin(), b.end()); };
    // Appends the terminating NUL that stored strings carry.
    auto sz = [](const std::u16string& s) {
        Bytes b = units(s + u'\0');
        return std::vector<BYTE>(b.begin(), b.end());
    };
    // The reference is used again after more keys are created, so adding keys must not move this
    // one.
    Key& app = createKey(root, {u"Software", u"Wavory", u"Wavory"});
    app.setValue(u"Folder", 1, sz(u"/home/a/Music \"quoted\" \\ caf\u00e9"));
    app.setValue(u"FolderOpt", 4, dword(1));
    app.setValue(u"", 1, sz(u"default"));
    app.setValue(u"Blob", 3, {0, 0xFF, 0x10});
    // The s suffix keeps the inner NULs, which a plain literal would lose at the first one. With
    // the NUL that sz adds, the list ends in two.
    app.setValue(u"Multi", 7, sz(u"a\0b\0"s));
    app.setValue(u"Control\u0001", 1, sz(u"tab\there"));
    Key& clsid = createKey(root, {u"Software", u"Classes", u"CLSID", u"{00000000-0000-0000-0000-000000000001}"});
    clsid.setValue(u"", 1, sz(u"Encoder"));
    createKey(root, {u"Software", u"Classes", u"CLSID", u"{00000000-0000-0000-0000-000000000001}", u"InprocServer32"})
        .setValue(u"", 1, sz(u"/usr/lib/x/libbrisklet.so"));
    // Long enough for the hex list to run over several lines.
    Bytes longHex(300, 0xAB);
    app.setValue(u"Long", 3, std::vector<BYTE>(longHex.begin(), longHex.end()));
    return formatRegistry(root);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];

    const std::string registry = registryText();
    write(folder, "registry_text", "program.reg", bytesOf(registry));
    write(folder, "registry_text", "hand.reg",
          bytesOf("\xEF\xBB\xBFREGEDIT4\r\n\r\n; comment\r\n[HKEY_CLASSES_ROOT\\CLSID\\{x}]\r\n@=\"v\"\r\n"
                  "\"D\"=dword:0000ffff\r\n\"H\"=hex:01,02,\\\r\n  03\r\n[HKEY_CURRENT_USER\\Software]\r\n"));
    std::u16string utf16 = u"\uFEFF";
    // Widens byte by byte. The step through unsigned char matters where char is signed: 0xC3 would
    // otherwise become 0xFFC3 instead of 0x00C3.
    for (char c : registry)
        utf16 += static_cast<char16_t>(static_cast<unsigned char>(c));
    write(folder, "registry_text", "utf16.reg", units(utf16));

    const Bytes waves[] = {
        wav(1, 2, 16, 44100, 64, false), wav(1, 1, 8, 8000, 64, true), wav(1, 2, 24, 48000, 32, false),
        wav(1, 6, 32, 96000, 16, true), wav(3, 2, 32, 44100, 32, false), wav(0xFFFE, 2, 16, 22050, 32, true),
    };
    for (std::size_t i = 0; i < std::size(waves); ++i) {
        write(folder, "wav_layout", "wave" + std::to_string(i) + ".wav", waves[i]);
        write(folder, "decode_graph", "wave" + std::to_string(i) + ".wav", waves[i]);
        // The PCM bytes only, as the stream conversions take them.
        const Bytes pcm(waves[i].begin() + 44, waves[i].end());
        write(folder, "pcm16", "pcm" + std::to_string(i), pcm);
        write(folder, "ape_compress", "pcm" + std::to_string(i), pcm);
    }
    // 4410 frames at 44100 Hz last a tenth of a second, far longer than the waves above.
    write(folder, "decode_graph", "long.wav", wav(1, 2, 16, 44100, 4410, false));

    // One command line per seed, its arguments separated by NULs. Literals with inner NULs need
    // the s suffix to keep their full length. The second line has a name starting with a dash
    // after "--".
    const std::string lines[] = {
        "--encoder\0MP3\0a.wav\0b"s,
        "--output-folder=/tmp/out\0--keep-wav\0--no-tags\0--\0-x.wav"s,
        "--no-encoder\0--beside-source\0--delete-wav\0--tags\0dir"s,
        "--list-encoders", "--help", "-h", "--version", "--encoder=\0-"s,
    };
    for (std::size_t i = 0; i < std::size(lines); ++i)
        write(folder, "command_line", "line" + std::to_string(i), bytesOf(lines[i]));

    // Two NULs end a selection; several files are the folder followed by bare names. The last seed
    // stops without any NUL at its end.
    write(folder, "file_dialog_selection", "one", units(u"/home/a/song.mp3\0\0"s));
    write(folder, "file_dialog_selection", "several", units(u"/home/a\0b.wav\0c d.flac\0\0"s));
    write(folder, "file_dialog_selection", "unterminated", units(u"/home/a\0b.wav"s));

    // The sheets vary line ends, byte order mark and encoding; in the last one track 2 starts
    // before track 1. The mark is a literal of its own because the F of FILE would be read as part
    // of the \xBF escape.
    const std::string sheets[] = {
        "REM GENRE Rock\nREM DATE 1999\nPERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"a.wav\" WAVE\n"
        "  TRACK 01 AUDIO\n    TITLE \"One\"\n    ISRC GBAYE0000001\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    PERFORMER \"Guest\"\n    INDEX 00 00:10:00\n    INDEX 01 00:12:30\n",
        "\xEF\xBB\xBF"
        "FILE \"one.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
        "FILE \"two.flac\" WAVE\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n",
        "FILE \"caf\xe9.ape\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"Caf\xe9\"\n    INDEX 01 00:30:00\n"
        "  TRACK 02 AUDIO\n    INDEX 01 00:20:00\n",
    };
    for (std::size_t i = 0; i < std::size(sheets); ++i)
        write(folder, "cue_sheet", "sheet" + std::to_string(i), bytesOf(sheets[i]));

    // Headers the ffmpeg tool's images in the corpus lack: a PNG palette after another chunk, a
    // progressive JPEG behind a fill byte and a restart marker, a GIF with no colour table.
    const std::string pictures[] = {
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x02\x08\x03\0\0\0\0\0\0\0"
        "\0\0\0\x01sRGB\0\0\0\0\0\0\0\0\x06PLTE\xff\0\0\0\xff\0\0\0\0\0"s,
        "\xff\xd8\xff\xff\xd0\xff\xe0\0\x04\0\0\xff\xc2\0\x0b\x08\0\x03\0\x04\x01\x01\x11\0\xff\xd9"s,
        "GIF87a\x04\0\x03\0\0\0\0,\0\0\0\0\x04\0\x03\0\0\x02\x02\x04\x01\0;"s,
    };
    for (std::size_t i = 0; i < std::size(pictures); ++i)
        write(folder, "picture_size", "header" + std::to_string(i), bytesOf(pictures[i]));
    return 0;
}
