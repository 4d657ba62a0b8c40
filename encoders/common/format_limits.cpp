/*
 * Checks an announced format against a codec's limits and words the refusal; an empty string means
 * accepted. Rate, channels and width are tested in that order, and only the first mismatch is
 * reported.
 */
#include "encoders/common/format_limits.h"

#include <string>

namespace encoders {
namespace {

std::u16string number(long long value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// "1 Hz", "8 kHz", "44.1 kHz".
std::u16string rateText(long long hertz)
{
    if (hertz < 1000 && hertz > -1000)
        return number(hertz) + u" Hz";
    std::u16string text = number(hertz / 1000);
    if (const long long rest = hertz % 1000; rest != 0) {
        // Adding 1000 keeps leading zeros: 22050 leaves 50, so 1050 gives "050", trimmed to "05"
        // and shown as 22.05 kHz. The trimming stops at a digit because rest is not 0. For -1500
        // the sign stays in the whole part, giving -1.5 kHz.
        std::u16string fraction = number(1000 + (rest < 0 ? -rest : rest)).substr(1);
        while (fraction.back() == u'0')
            fraction.pop_back();
        text += u"." + fraction;
    }
    return text + u" kHz";
}

// anyWidth admits odd widths such as 20 bits; without it 20 is refused.
bool takesWidth(const FormatLimits& limits, long bits)
{
    if (limits.anyWidth)
        return bits >= 1 && bits <= 32;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

std::u16string formatRefusal(const FormatLimits& limits, long rate, long bitsPerSample, long channels)
{
    const std::u16string codec = limits.codec;
    // A maxRate of 0 means no upper limit.
    if (rate < static_cast<long>(limits.minRate) || (limits.maxRate != 0 && rate > static_cast<long>(limits.maxRate))) {
        const std::u16string range = limits.maxRate == 0
                                         ? rateText(limits.minRate) + u" or more"
                                         : rateText(limits.minRate) + u" to " + rateText(limits.maxRate);
        return codec + u" takes " + range + u"; this file is " + rateText(rate);
    }
    // refusedChannels names one count that is refused even inside the range; 0 means none.
    if (channels < 1 || channels > static_cast<long>(limits.maxChannels)
        || (limits.refusedChannels != 0 && channels == static_cast<long>(limits.refusedChannels))) {
        std::u16string range = u"1 to " + number(limits.maxChannels) + u" channels";
        if (limits.refusedChannels != 0)
            range += u" but not " + number(limits.refusedChannels);
        return codec + u" takes " + range + u"; this file has " + number(channels);
    }
    if (!takesWidth(limits, bitsPerSample)) {
        const std::u16string widths = limits.anyWidth ? u"samples of 1 to 32 bits" : u"8, 16, 24 or 32-bit samples";
        return codec + u" takes " + widths + u"; this file has " + number(bitsPerSample) + u"-bit samples";
    }
    return {};
}

} // namespace encoders
