#pragma once
// Brisklet's identifiers: fixed design data, never reused by another plug-in.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_LameEncoder = com::guidLiteral("CB052AC2-7812-4548-AB23-533D710DE5DB");
inline constexpr IID IID_ILameEncoder = com::guidLiteral("EDD09F47-D80B-428D-912F-D652644637A0");
inline constexpr GUID LIBID_BriskletLib = com::guidLiteral("FC3223CA-83CC-4046-A302-9021935854A0");
