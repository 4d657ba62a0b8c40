/*
 * Turns an option's name and text into the registry key, value name and DWORD that stand for it,
 * driven by one table with a row per option. ParsePluginOption finds the row, has valueOf match
 * the text against the row's words and numbers, and builds either the setting or an error from the
 * same row. The registry itself is not touched here. The tables are constants, so calls share no
 * changing state and the pointers in a returned setting stay valid for the whole run.
 */
#include "cli/plugin_options.h"

#include <array>
#include <span>

namespace {

// The keys and values the plug-ins read: fixed design data, as the plug-ins store them.
constexpr const char16_t* kMp3Key = u"Software\\Quorvane Technology\\Plugins\\Lame";
constexpr const char16_t* kApeKey = u"Software\\Quorvane Technology\\Plugins\\APE";
constexpr const char16_t* kAacKey = u"Software\\Quorvane Technology\\Plugins\\AAC";

struct Word {
    const char* text;
    DWORD value;
};

// Either span may be empty, and an option may fill both. The spans only refer to the arrays below,
// so those need static storage.
struct PluginOption {
    const char* name;
    const char16_t* keyPath;
    const char16_t* valueName;
    std::span<const Word> words;  // accepted as they are written
    std::span<const int> numbers; // accepted as numbers
    DWORD scale;                  // a number is stored times this
    const char* needs;            // what the option takes, for its error
};

constexpr Word kMp3Modes[] = {{"cbr", 0}, {"vbr", 1}, {"abr", 2}};
constexpr int kMp3Qualities[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// The constant rates of MPEG-1 Layer III, kbit/s.
constexpr int kMp3Rates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr Word kApeWords[] = {{"fast", 1000}, {"normal", 2000}, {"high", 3000}, {"extra", 4000}, {"insane", 5000}};
constexpr int kApeLevels[] = {1000, 2000, 3000, 4000, 5000};
constexpr int kAacRates[] = {64, 96, 128, 160, 192, 256, 320};

// The array size has to match the rows: a sixth row does not compile until the 5 is raised, and a
// missing one would leave a row with a null name. The help text in PluginOptionsUsage is written
// by hand and has to be changed along with this table.
constexpr std::array<PluginOption, 5> kPluginOptions{{
    {"--mp3-mode", kMp3Key, u"Mode", kMp3Modes, {}, 1, "cbr, vbr or abr"},
    {"--mp3-quality", kMp3Key, u"VbrQuality", {}, kMp3Qualities, 1, "a quality from 0 (best) to 9"},
    {"--mp3-bitrate",
     kMp3Key,
     u"OutputBPS",
     {},
     kMp3Rates,
     1000,
     "one of 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256 and 320 kbit/s"},
    {"--ape-level", kApeKey, u"CompressionLevel", kApeWords, kApeLevels, 1,
     "1000, 2000, 3000, 4000, 5000, fast, normal, high, extra or insane"},
    {"--aac-bitrate", kAacKey, u"Bitrate", {}, kAacRates, 1, "one of 64, 96, 128, 160, 192, 256 and 320 kbit/s"},
}};

const PluginOption* findPluginOption(const QString& name)
{
    for (const PluginOption& option : kPluginOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

std::optional<DWORD> valueOf(const PluginOption& option, const QString& text)
{
    // Words are compared exactly, case included, so "CBR" is refused. "fast" and "1000" both store
    // 1000 for --ape-level, one through the words and one through the numbers.
    for (const Word& word : option.words) {
        if (text == QLatin1String(word.text))
            return word.value;
    }
    // toInt returns 0 for text that is no number. Without this flag "abc" would pass as quality 0.
    bool number = false;
    const int n = text.toInt(&number);
    // The check is made on the number as typed, before scaling: --mp3-bitrate 128 is found in the
    // list and stored as 128000, while --aac-bitrate 128 has scale 1 and is stored as 128.
    for (const int allowed : option.numbers) {
        if (number && n == allowed)
            return static_cast<DWORD>(n) * option.scale;
    }
    return std::nullopt;
}

} // namespace

bool IsPluginOption(const QString& name) { return findPluginOption(name) != nullptr; }

ParsedPluginOption ParsePluginOption(const QString& name, const QString& value)
{
    const PluginOption* option = findPluginOption(name);
    // Reached only when the caller did not ask IsPluginOption first.
    if (!option)
        return {std::nullopt, QStringLiteral("unknown option %1").arg(name)};
    const std::optional<DWORD> stored = valueOf(*option, value);
    if (!stored)
        return {std::nullopt, QStringLiteral("%1 needs %2, not \"%3\"").arg(name, QLatin1String(option->needs), value)};
    return {PluginSetting{option->keyPath, option->valueName, *stored}, {}};
}

QString PluginOptionsUsage()
{
    return QStringLiteral("  --mp3-mode MODE       MP3 at a constant (cbr), variable (vbr) or average (abr) bit rate\n"
                          "  --mp3-quality Q       the quality of variable and average MP3: 0 (best) to 9 (smallest)\n"
                          "  --mp3-bitrate KBPS    the MP3 bit rate, constant or the average's target: an MPEG-1 rate\n"
                          "                        from 32 to 320\n"
                          "  --ape-level LEVEL     APE compression: 1000 (fast), 2000 (normal), 3000 (high),\n"
                          "                        4000 (extra), 5000 (insane), as a number or its name\n"
                          "  --aac-bitrate KBPS    the AAC bit rate: 64, 96, 128, 160, 192, 256 or 320\n");
}
