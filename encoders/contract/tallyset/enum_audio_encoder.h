#pragma once
// CEnumAudioEncoder, the class EnumAudioEncoder: hands out one new encoder object per entry of the
// encoder list, which it reads once, at creation.

#include "encoders/contract/audio_encoder.h"
#include "platform/com/dispatch.h"
#include "platform/com/comobject.h"

#include <cstddef>
#include <string>
#include <vector>

class CEnumAudioEncoder : public com::ComObject<CEnumAudioEncoder, com::NoLateBinding<IEnumAudioEncoder>> {
public:
    CEnumAudioEncoder() = default;

    // Reads the entries; creation succeeds whether or not there are any.
    HRESULT finalConstruct();

    HRESULT Next(IAudioEncoder** pAudioEncoder) override;
    HRESULT GetSize(unsigned long* pSize) override;
    HRESULT Reset() override;

private:
    std::vector<std::u16string> m_entries;
    std::size_t m_cursor = 0;
};
