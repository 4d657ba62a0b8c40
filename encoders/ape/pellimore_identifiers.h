#pragma once
// Pellimore's identifiers: fixed design data, never reused by another plug-in.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_APEEncoder = com::guidLiteral("4926BABC-CD0D-452E-8204-7147345D77A9");
inline constexpr IID IID_IAPEEncoder = com::guidLiteral("A98C5EB4-DA06-4920-906D-09D44C3DE076");
inline constexpr GUID LIBID_PellimoreLib = com::guidLiteral("67149A32-C7E2-425D-B609-2682593B2C41");
