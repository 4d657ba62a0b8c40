#pragma once
// Vesper's identifiers: fixed design data, never reused by another plug-in.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_VorbisEncoder = com::guidLiteral("29458243-FF19-4EDF-862B-9B61633AD5BF");
inline constexpr IID IID_IVorbisEncoder = com::guidLiteral("64D760F3-875C-4826-A8EE-8DE93280F28B");
inline constexpr GUID LIBID_VesperLib = com::guidLiteral("2CF34D72-40D7-4F02-A181-5B0D7F267404");
