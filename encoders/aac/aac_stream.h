#pragma once
// AacStream: one AAC-LC .m4a file from libavcodec's own AAC encoder, at the bit rate (kbit/s) of
// the plug-in's settings, for the whole file (not per channel).

#include "encoders/common/choice_setting.h"
#include "encoders/common/m4a_stream.h"

namespace ambrine {

inline constexpr encoders::Choice kBitRateChoices[] = {
    {u"64 kbit/s", 64},   {u"96 kbit/s", 96},   {u"128 kbit/s", 128}, {u"160 kbit/s", 160},
    {u"192 kbit/s", 192}, {u"256 kbit/s", 256}, {u"320 kbit/s", 320},
};
// DWORD "Bitrate" (kbit/s) under HKEY_CURRENT_USER.
inline constexpr encoders::ChoiceSetting kBitRateSetting{u"Software\\Quorvane Technology\\Plugins\\AAC", u"Bitrate",
                                                         kBitRateChoices, 192};

class AacStream : public encoders::M4aStream {
public:
    static constexpr const char16_t* DisplayName = u"AAC Encoder";

    AacStream();
    ~AacStream() override;

    unsigned bitRateKbps() const { return m_kbps; }

protected:
    void readSettings() override;
    std::u16string configure(AVCodecContext& context) override;

private:
    unsigned m_kbps = 192;
};

} // namespace ambrine
