#pragma once
// Ambrine's identifiers: fixed design data, never reused by another plug-in.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_AacEncoder = com::guidLiteral("27080EE8-8587-4423-AA18-3DF7EAB44D75");
inline constexpr IID IID_IAacEncoder = com::guidLiteral("2E7FF3C2-5B48-440D-8638-E441026A7C1C");
inline constexpr GUID LIBID_AmbrineLib = com::guidLiteral("BAD0A4DB-3C46-4537-82A6-C71B62AC5875");
