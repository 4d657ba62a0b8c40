#pragma once
// Identifiers of the encoder contract and of the enumerator. Fixed design data: every deliverable
// uses these values, never copies of its own. Each plug-in's own live in its folder.
//
// The interface identifiers IAudioEncoder, IEncoderSetup and IEnumAudioEncoder live on their
// structs (audio_encoder.h) and are repeated here under their IID_ names.

#include "platform/com/guid.h"

// The enumerator, Tallyset.
inline constexpr CLSID CLSID_EnumAudioEncoder = com::guidLiteral("595FD54C-E0AF-4F55-9041-460EC9D80B2D");
inline constexpr GUID LIBID_TallysetLib = com::guidLiteral("3AAFB32D-AACC-45E4-988D-6FB333C5B3AA");

// The type library the plug-ins' dispatch slots of IAudioEncoder and IEncoderSetup refer to.
// Nothing installs it, so late binding on those two interfaces is not part of the contract.
inline constexpr GUID LIBID_AudioEncoderDispatch = com::guidLiteral("E04B776A-6ECE-48D3-B8D6-546C86DFDB7F");
