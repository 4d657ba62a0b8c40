#pragma once
// Opaline's identifiers: fixed design data, never reused by another plug-in.

#include "platform/com/guid.h"

inline constexpr CLSID CLSID_OpusEncoder = com::guidLiteral("7E490B72-50C1-4EB1-A317-AAFEB898B76A");
inline constexpr IID IID_IOpusEncoder = com::guidLiteral("B89851CF-FA9D-4AF5-8CA0-B45F0537EC44");
inline constexpr GUID LIBID_OpalineLib = com::guidLiteral("947E0067-10D8-46B6-AF05-0B052AF26F0B");
