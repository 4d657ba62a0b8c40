#pragma once
// An owning copy of an AM_MEDIA_TYPE (the format block included), and the PCM audio type.

#include "platform/media/media_types.h"

#include <optional>
#include <vector>

namespace media {

class MediaType {
public:
    MediaType() = default;
    // Copies the type and its format block.
    explicit MediaType(const AM_MEDIA_TYPE& mt);
    MediaType(const GUID& major, const GUID& sub, const GUID& format, const void* block, std::size_t size);

    // A view for passing to a pin; valid while this object lives unchanged.
    const AM_MEDIA_TYPE* get() const { return &m_view; }
    const GUID& majortype() const { return m_view.majortype; }
    const GUID& subtype() const { return m_view.subtype; }
    const GUID& formattype() const { return m_view.formattype; }
    const std::vector<BYTE>& format() const { return m_format; }

    MediaType(const MediaType& o) : MediaType(o.m_view) {}
    MediaType& operator=(const MediaType& o);

private:
    void setFormat(const void* block, std::size_t size);

    AM_MEDIA_TYPE m_view{};
    std::vector<BYTE> m_format;
};

// Interleaved integer PCM: 8-bit unsigned, 16/24/32-bit signed little-endian.
MediaType makePcmType(WORD channels, DWORD samplesPerSec, WORD bitsPerSample);

// The PCM format carried by mt, when mt is PCM audio this framework can write: the WAVE_FORMAT_PCM
// tag, 1 to 65535 channels, a rate above 0, 8/16/24/32 bits and a consistent block alignment.
std::optional<WAVEFORMATEX> pcmFormatOf(const AM_MEDIA_TYPE& mt);

// True when every non-null GUID of the partial type `wanted` matches `offered`.
bool matchesPartialType(const AM_MEDIA_TYPE& offered, const AM_MEDIA_TYPE& wanted);

} // namespace media
