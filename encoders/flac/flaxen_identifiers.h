#pragma once
// Flaxen's identifiers: fixed design data, never reused by another plug-in.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_FlacEncoder = com::guidLiteral("FC967841-87A8-4245-99CD-919ABCD5E5A9");
inline constexpr IID IID_IFlacEncoder = com::guidLiteral("4AA5B67F-4949-44E6-9593-B8FAEB7AB3F9");
inline constexpr GUID LIBID_FlaxenLib = com::guidLiteral("83A28614-3E4C-43E8-AE7B-4944913E6F49");
