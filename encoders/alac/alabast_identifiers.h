#pragma once
// Alabast's identifiers: fixed design data, never reused by another plug-in.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_AlacEncoder = com::guidLiteral("E21898EA-FD23-4EBF-AFA2-1044906E9E05");
inline constexpr IID IID_IAlacEncoder = com::guidLiteral("3ABC5D6F-A8CA-4D5A-AA9C-4B319FC29421");
inline constexpr GUID LIBID_AlabastLib = com::guidLiteral("638F4CDD-EEDF-45EB-8F0E-E72433A62424");
