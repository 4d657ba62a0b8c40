#pragma once
// OpusStream: one Ogg Opus file written through libopusenc, at the bit rate (kbit/s) of the
// plug-in's settings. The input rates of kOpusLimits (resampled to 48 kHz); 1 or 2 channels as they
// are, 3 to 8 in the standard surround mapping (the Vorbis channel order).

#include "encoders/common/choice_setting.h"
#include "encoders/common/encode_stream.h"

#include <opusenc.h>

#include <memory>
#include <vector>

namespace opaline {

inline constexpr encoders::Choice kBitRateChoices[] = {
    {u"64 kbit/s", 64}, {u"96 kbit/s", 96}, {u"128 kbit/s", 128},
    {u"160 kbit/s", 160}, {u"192 kbit/s", 192}, {u"256 kbit/s", 256},
};
// DWORD "BitRate" (kbit/s) under HKEY_CURRENT_USER.
inline constexpr encoders::ChoiceSetting kBitRateSetting{u"Software\\Quorvane Technology\\Plugins\\Opus",
                                                         u"BitRate", kBitRateChoices, 128};

class OpusStream : public encoders::EncodeStream {
public:
    static constexpr const char16_t* DisplayName = u"Opus Encoder";
    static constexpr const char16_t* Extension = u".opus";

    OpusStream();
    ~OpusStream() override;

    unsigned bitRateKbps() const { return m_kbps; }

protected:
    void readSettings() override;
    std::u16string start() override;
    bool encode(const std::int32_t* samples, std::size_t frames) override;
    bool finish() override;
    void abandon() override;

private:
    struct EncoderDestroy {
        void operator()(OggOpusEnc* encoder) const { ope_encoder_destroy(encoder); }
    };
    static int writeBytes(void* self, const unsigned char* data, opus_int32 length);
    static int closeOutput(void* self);

    unsigned m_kbps = 128;
    std::unique_ptr<OggOpusEnc, EncoderDestroy> m_encoder;
    std::vector<float> m_float;
    std::uint64_t m_framesEncoded = 0;
};

} // namespace opaline
