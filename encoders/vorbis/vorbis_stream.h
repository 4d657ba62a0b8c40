#pragma once
// VorbisStream: one Ogg Vorbis file written through libvorbisenc and libogg, variable bit rate at
// the quality (-1 to 10) of the plug-in's settings. 1 to 8 channels, reordered from the WAV order
// to the Vorbis order; any rate the library has a mode for.

#include "encoders/common/choice_setting.h"
#include "encoders/common/encode_stream.h"

#include <memory>

namespace vesper {

inline constexpr encoders::Choice kQualityChoices[] = {
    {u"-1 (smallest)", static_cast<DWORD>(-1)}, {u"0", 0}, {u"1", 1}, {u"2", 2}, {u"3", 3}, {u"4", 4},
    {u"5 (default)", 5}, {u"6", 6}, {u"7", 7}, {u"8", 8}, {u"9", 9}, {u"10 (best)", 10},
};
// DWORD "Quality" under HKEY_CURRENT_USER; -1 is stored as 0xFFFFFFFF.
inline constexpr encoders::ChoiceSetting kQualitySetting{u"Software\\Quorvane Technology\\Plugins\\Vorbis",
                                                         u"Quality", kQualityChoices, 5};

class VorbisStream : public encoders::EncodeStream {
public:
    static constexpr const char16_t* DisplayName = u"Vorbis Encoder";
    static constexpr const char16_t* Extension = u".ogg";

    VorbisStream();
    ~VorbisStream() override;

    int quality() const { return m_quality; }

protected:
    void readSettings() override;
    std::u16string start() override;
    bool encode(const std::int32_t* samples, std::size_t frames) override;
    bool finish() override;
    void abandon() override;

private:
    struct Codec; // the library's encoder and Ogg stream states
    // Takes every packet the analysed audio gives and writes the pages that fill.
    bool drain();
    bool writePages(bool flush);

    int m_quality = 5;
    std::unique_ptr<Codec> m_codec;
};

} // namespace vesper
