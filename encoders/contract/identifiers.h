#pragma once
// Identifiers of the encoder contract and of its component libraries. Fixed design data:
// every deliverable uses these values, never copies of its own.
//
// The interface identifiers IAudioEncoder, IEncoderSetup and IEnumAudioEncoder live on their
// structs (audio_encoder.h) and are repeated here under their IID_ names.

#include "platform/com/guid.h"

// The enumerator, Tallyset.
inline constexpr CLSID CLSID_EnumAudioEncoder = com::guidLiteral("595FD54C-E0AF-4F55-9041-460EC9D80B2D");
inline constexpr GUID LIBID_TallysetLib = com::guidLiteral("3AAFB32D-AACC-45E4-988D-6FB333C5B3AA");

// The MP3 plug-in, Brisklet.
inline constexpr CLSID CLSID_LameEncoder = com::guidLiteral("CB052AC2-7812-4548-AB23-533D710DE5DB");
inline constexpr IID IID_ILameEncoder = com::guidLiteral("EDD09F47-D80B-428D-912F-D652644637A0");
inline constexpr GUID LIBID_BriskletLib = com::guidLiteral("FC3223CA-83CC-4046-A302-9021935854A0");

// The APE plug-in, Pellimore.
inline constexpr CLSID CLSID_APEEncoder = com::guidLiteral("4926BABC-CD0D-452E-8204-7147345D77A9");
inline constexpr IID IID_IAPEEncoder = com::guidLiteral("A98C5EB4-DA06-4920-906D-09D44C3DE076");
inline constexpr GUID LIBID_PellimoreLib = com::guidLiteral("67149A32-C7E2-425D-B609-2682593B2C41");

// The FLAC plug-in, Flaxen.
inline constexpr CLSID CLSID_FlacEncoder = com::guidLiteral("FC967841-87A8-4245-99CD-919ABCD5E5A9");
inline constexpr IID IID_IFlacEncoder = com::guidLiteral("4AA5B67F-4949-44E6-9593-B8FAEB7AB3F9");
inline constexpr GUID LIBID_FlaxenLib = com::guidLiteral("83A28614-3E4C-43E8-AE7B-4944913E6F49");

// The Opus plug-in, Opaline.
inline constexpr CLSID CLSID_OpusEncoder = com::guidLiteral("7E490B72-50C1-4EB1-A317-AAFEB898B76A");
inline constexpr IID IID_IOpusEncoder = com::guidLiteral("B89851CF-FA9D-4AF5-8CA0-B45F0537EC44");
inline constexpr GUID LIBID_OpalineLib = com::guidLiteral("947E0067-10D8-46B6-AF05-0B052AF26F0B");

// The Ogg Vorbis plug-in, Vesper.
inline constexpr CLSID CLSID_VorbisEncoder = com::guidLiteral("29458243-FF19-4EDF-862B-9B61633AD5BF");
inline constexpr IID IID_IVorbisEncoder = com::guidLiteral("64D760F3-875C-4826-A8EE-8DE93280F28B");
inline constexpr GUID LIBID_VesperLib = com::guidLiteral("2CF34D72-40D7-4F02-A181-5B0D7F267404");

// The type library the plug-ins' dispatch slots of IAudioEncoder and IEncoderSetup refer to.
// Nothing installs it, so late binding on those two interfaces is not part of the contract.
inline constexpr GUID LIBID_AudioEncoderDispatch = com::guidLiteral("E04B776A-6ECE-48D3-B8D6-546C86DFDB7F");
