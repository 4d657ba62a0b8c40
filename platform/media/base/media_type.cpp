/*
 * Keeps a media type together with its own copy of the format block, and builds and checks PCM
 * audio types on top of that. Construction from a type or block, and assignment, end in
 * setFormat(), which points m_view.pbFormat into m_format; a plain member copy would leave it
 * pointing into another object's block. pcmFormatOf() accepts types from any source, so it tests
 * the fields against each other before returning them.
 */
#include "platform/media/base/media_type.h"

#include <cstring>

namespace media {

MediaType::MediaType(const AM_MEDIA_TYPE& mt) : m_view(mt)
{
    // This object takes no reference on the source's pUnk, so it must not keep the pointer.
    m_view.pUnk = nullptr;
    setFormat(mt.pbFormat, mt.pbFormat ? mt.cbFormat : 0);
}

MediaType::MediaType(const GUID& major, const GUID& sub, const GUID& format, const void* block,
                     std::size_t size)
{
    m_view.majortype = major;
    m_view.subtype = sub;
    m_view.formattype = format;
    setFormat(block, size);
}

MediaType& MediaType::operator=(const MediaType& o)
{
    if (this != &o) {
        m_view = o.m_view;
        setFormat(o.m_format.data(), o.m_format.size());
    }
    return *this;
}

void MediaType::setFormat(const void* block, std::size_t size)
{
    const auto* bytes = static_cast<const BYTE*>(block);
    m_format.assign(bytes, bytes + size);
    // Size and pointer are taken again after each assign, which may move the storage. An empty
    // block gives 0 and null.
    m_view.cbFormat = static_cast<ULONG>(m_format.size());
    m_view.pbFormat = m_format.empty() ? nullptr : m_format.data();
}

MediaType makePcmType(WORD channels, DWORD samplesPerSec, WORD bitsPerSample)
{
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = channels;
    wfx.nSamplesPerSec = samplesPerSec;
    wfx.wBitsPerSample = bitsPerSample;
    // For 2 channels of 16 bits this is 2 * (16 / 8) = 4 bytes per frame, and at 44100 frames a
    // second the next line gives 176400.
    wfx.nBlockAlign = static_cast<WORD>(channels * (bitsPerSample / 8));
    wfx.nAvgBytesPerSec = samplesPerSec * wfx.nBlockAlign;
    wfx.cbSize = 0;
    MediaType type(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, &wfx, sizeof wfx);
    return type;
}

std::optional<WAVEFORMATEX> pcmFormatOf(const AM_MEDIA_TYPE& mt)
{
    // The first 16 bytes reach through wBitsPerSample, so a block without cbSize is accepted and
    // cbSize stays 0.
    if (mt.majortype != MEDIATYPE_Audio || mt.subtype != MEDIASUBTYPE_PCM
        || mt.formattype != FORMAT_WaveFormatEx || !mt.pbFormat || mt.cbFormat < 16)
        return std::nullopt;
    WAVEFORMATEX wfx{};
    std::memcpy(&wfx, mt.pbFormat, mt.cbFormat < sizeof wfx ? mt.cbFormat : sizeof wfx);
    const WORD bits = wfx.wBitsPerSample;
    if (wfx.wFormatTag != WAVE_FORMAT_PCM || wfx.nChannels == 0 || wfx.nSamplesPerSec == 0)
        return std::nullopt;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    if (static_cast<DWORD>(wfx.nBlockAlign) != static_cast<DWORD>(wfx.nChannels) * (bits / 8))
        return std::nullopt;
    return wfx;
}

bool matchesPartialType(const AM_MEDIA_TYPE& offered, const AM_MEDIA_TYPE& wanted)
{
    auto fits = [](const GUID& have, const GUID& want) { return want == GUID_NULL || have == want; };
    return fits(offered.majortype, wanted.majortype) && fits(offered.subtype, wanted.subtype)
        && fits(offered.formattype, wanted.formattype);
}

} // namespace media
