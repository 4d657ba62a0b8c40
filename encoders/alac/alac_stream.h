#pragma once
// AlacStream: one Apple Lossless .m4a file. Lossless: 8 and 16-bit sources are kept as 16-bit ALAC,
// 24-bit ones as they are, 32-bit ones keep their upper 24 bits (ALAC's widest in libavcodec);
// 1 to 8 channels in the encoder's declared layout for the count.

#include "encoders/common/m4a_stream.h"

namespace alabast {

class AlacStream : public encoders::M4aStream {
public:
    static constexpr const char16_t* DisplayName = u"ALAC Encoder";

    AlacStream();
    ~AlacStream() override;

protected:
    void readSettings() override { }
    std::u16string configure(AVCodecContext& context) override;
};

} // namespace alabast
