#pragma once
// FlacStream: one FLAC file written through libFLAC. Lossless: the source's 8, 16 or 24-bit
// samples are kept as they are (32-bit ones keep their upper 24 bits, the widest FLAC the decoders
// we ship read), 1 to 8 channels in the WAV order, the STREAMINFO MD5 of the audio filled in at
// the end. The compression level (0-8) comes from the plug-in's settings.

#include "encoders/common/choice_setting.h"
#include "encoders/common/encode_stream.h"

#include <FLAC/stream_encoder.h>

#include <array>
#include <memory>
#include <vector>

namespace flaxen {

inline constexpr encoders::Choice kLevelChoices[] = {
    {u"0 (fastest)", 0}, {u"1", 1}, {u"2", 2}, {u"3", 3}, {u"4", 4},
    {u"5 (default)", 5}, {u"6", 6}, {u"7", 7}, {u"8 (smallest)", 8},
};
// DWORD "CompressionLevel" under HKEY_CURRENT_USER.
inline constexpr encoders::ChoiceSetting kLevelSetting{u"Software\\Quorvane Technology\\Plugins\\FLAC",
                                                       u"CompressionLevel", kLevelChoices, 5};

class FlacStream : public encoders::EncodeStream {
public:
    static constexpr const char16_t* DisplayName = u"FLAC Encoder";
    static constexpr const char16_t* Extension = u".flac";

    FlacStream();
    ~FlacStream() override;

    unsigned level() const { return m_level; }

protected:
    void readSettings() override;
    std::u16string start() override;
    bool encode(const std::int32_t* samples, std::size_t frames) override;
    bool finish() override;
    void abandon() override;

private:
    struct EncoderDelete {
        void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
    };

    static FLAC__StreamEncoderWriteStatus writeBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                                     size_t bytes, uint32_t samples, uint32_t frame, void* self);
    static FLAC__StreamEncoderSeekStatus seekTo(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* self);
    static FLAC__StreamEncoderTellStatus tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* self);

    unsigned m_level = 5;
    unsigned m_dropBits = 0; // low bits a 32-bit source loses
    std::unique_ptr<FLAC__StreamEncoder, EncoderDelete> m_encoder;
    // [worker thread] Passes the gathered frames to libFLAC; false when it fails.
    bool handOver();

    static constexpr std::size_t kGatheredFrames = 4096;
    std::size_t m_gathered = 0;                                           // frames in m_planes not yet handed over
    std::vector<std::vector<FLAC__int32>> m_planes;                       // one per channel
    std::array<const FLAC__int32*, FLAC__MAX_CHANNELS> m_planePointers{}; // m_planes' data
};

} // namespace flaxen
