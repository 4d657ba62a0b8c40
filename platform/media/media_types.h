#pragma once
// Plain data of the filter graph: times, pin directions, filter states, media types, formats.

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

struct IBaseFilter;
struct IFilterGraph;

// 100-nanosecond units; for byte streams (MEDIATYPE_Stream) a sample's "time" is its byte offset.
using REFERENCE_TIME = std::int64_t;
using LONGLONG = std::int64_t;
using LONG_PTR = std::intptr_t;
using OAHWND = LONG_PTR;
using OAFilterState = LONG;

inline constexpr std::size_t MAX_PIN_NAME = 128;
inline constexpr std::size_t MAX_FILTER_NAME = 128;
inline constexpr LONG INFINITE = -1;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

// pFilter carries one reference for whoever asked (QueryPinInfo); release it.
struct PIN_INFO {
    IBaseFilter* pFilter;
    PIN_DIRECTION dir;
    WCHAR achName[MAX_PIN_NAME];
};

// pGraph carries one reference for whoever asked (QueryFilterInfo) when not null; release it.
struct FILTER_INFO {
    WCHAR achName[MAX_FILTER_NAME];
    IFilterGraph* pGraph;
};

// A media type as it travels between pins. Whoever passes a pointer to one keeps it, and the
// format block it points at; the receiver copies what it keeps before returning.
struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk; // unused, always null
    ULONG cbFormat;
    BYTE* pbFormat;
};

inline constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr GUID MEDIATYPE_Audio = com::guidLiteral("73647561-0000-0010-8000-00AA00389B71");
inline constexpr GUID MEDIATYPE_Video = com::guidLiteral("73646976-0000-0010-8000-00AA00389B71");
inline constexpr GUID MEDIATYPE_Stream = com::guidLiteral("E436EB83-524F-11CE-9F53-0020AF0BA770");
inline constexpr GUID MEDIASUBTYPE_PCM = com::guidLiteral("00000001-0000-0010-8000-00AA00389B71");
inline constexpr GUID MEDIASUBTYPE_WAVE = com::guidLiteral("E436EB8B-524F-11CE-9F53-0020AF0BA770");
inline constexpr GUID FORMAT_WaveFormatEx = com::guidLiteral("05589F81-C356-11CE-BF01-00AA0055595A");
inline constexpr GUID FORMAT_None = com::guidLiteral("0F6417D6-C318-11D0-A43F-00A0C9223196");
