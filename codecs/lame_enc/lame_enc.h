#pragma once
// LAME's published encoder-library interface, as our own shared library liblame_enc.so over
// libmp3lame. Callers load the library at run time and look the entry points up by name; every
// entry point has C linkage and returns 0 (BE_ERR_SUCCESSFUL) for success.
//
// Sequence of one stream:
//   beInitStream(config, &chunkSamples, &bufferSize, &stream)
//   beEncodeChunk(stream, n <= chunkSamples, pcm, out[bufferSize], &produced)   ... repeated
//   beDeinitStream(stream, out[bufferSize], &produced)   flushes what the encoder still holds
//   beCloseStream(stream)                                frees the stream
//   beWriteVBRHeader(path)   once the caller has written all output and closed the file: fills
//                            the header frame the stream reserved (config bWriteVBRHeader)
// One stream is used by one thread at a time; different streams may run on different threads.
//
// The record layouts are a binary contract shared with callers built separately: packed,
// little-endian, 32-bit fields on every platform. Never reorder or resize.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

// Configuration kinds (BE_CONFIG::dwConfig). Only the LAME form is accepted.
#define BE_CONFIG_MP3 0
#define BE_CONFIG_LAME 256

typedef uint32_t BE_ERR;
typedef uint32_t HBE_STREAM;

#define BE_ERR_SUCCESSFUL 0x00000000
#define BE_ERR_INVALID_FORMAT 0x00000001
#define BE_ERR_INVALID_FORMAT_PARAMETERS 0x00000002
#define BE_ERR_NO_MORE_HANDLES 0x00000003
#define BE_ERR_INVALID_HANDLE 0x00000004
#define BE_ERR_BUFFER_TOO_SMALL 0x00000005

#define BE_MAX_HOMEPAGE 128

// BE_CONFIG::nMode
#define BE_MP3_MODE_STEREO 0
#define BE_MP3_MODE_JSTEREO 1
#define BE_MP3_MODE_DUALCHANNEL 2
#define BE_MP3_MODE_MONO 3

// BE_CONFIG::dwMpegVersion. 0 leaves the choice to the encoder; 1 asks for MPEG-1.
#define MPEG1 1
#define MPEG2 0

#define CURRENT_STRUCT_VERSION 1
#define CURRENT_STRUCT_SIZE 331

// BE_CONFIG::nPreset. Accepted: LQP_NOPRESET and the four quality presets below.
typedef enum {
    LQP_NOPRESET = -1,
    LQP_NORMAL_QUALITY = 0,
    LQP_LOW_QUALITY = 1,
    LQP_HIGH_QUALITY = 2,
    LQP_VERYHIGH_QUALITY = 5
} LAME_QUALITY_PRESET;

// BE_CONFIG::nVbrMethod
typedef enum {
    VBR_METHOD_NONE = -1,
    VBR_METHOD_DEFAULT = 0,
    VBR_METHOD_OLD = 1,
    VBR_METHOD_NEW = 2,
    VBR_METHOD_MTRH = 3,
    VBR_METHOD_ABR = 4
} VBRMETHOD;

typedef struct {
    uint32_t dwConfig; // BE_CONFIG_LAME
    union {
        struct {
            uint32_t dwStructVersion; // CURRENT_STRUCT_VERSION
            uint32_t dwStructSize;    // CURRENT_STRUCT_SIZE; bytes read from the record

            uint32_t dwSampleRate;   // input rate in hertz
            uint32_t dwReSampleRate; // output rate; 0: the encoder chooses
            int32_t nMode;           // BE_MP3_MODE_*
            uint32_t dwBitrate;      // CBR bit rate (kbit/s); VBR minimum
            uint32_t dwMaxBitrate;   // VBR maximum; 0: none
            int32_t nPreset;         // LAME_QUALITY_PRESET
            uint32_t dwMpegVersion;  // MPEG1, or 0 for the encoder's choice
            uint32_t dwPsyModel;     // reserved, 0
            uint32_t dwEmphasis;     // 0 none, 1 50/15 us, 3 CCITT

            int32_t bPrivate;   // private bit
            int32_t bCRC;       // CRC protection
            int32_t bCopyright; // copyright bit
            int32_t bOriginal;  // original bit

            int32_t bWriteVBRHeader; // reserve the header frame that beWriteVBRHeader fills
            int32_t bEnableVBR;      // variable bit rate
            int32_t nVBRQuality;     // 0 (best) .. 9
            uint32_t dwVbrAbr_bps;   // > 0 (or nVbrMethod ABR): average bit rate in bit/s instead of nVBRQuality
            int32_t nVbrMethod;      // VBRMETHOD
            int32_t bNoRes;          // disable the bit reservoir

            int32_t bStrictIso; // strict ISO rules
            uint16_t nQuality;  // low byte = quality 0..9, taken only when the high byte is its complement

            uint8_t btReserved[255 - 4 * sizeof(uint32_t) - sizeof(uint16_t)]; // 0
        } LHV1;
    } format;
} BE_CONFIG, *PBE_CONFIG;

typedef struct {
    uint8_t byDLLMajorVersion; // this library
    uint8_t byDLLMinorVersion;
    uint8_t byMajorVersion; // the encoding engine (libmp3lame)
    uint8_t byMinorVersion;
    uint8_t byDay; // build date of this library
    uint8_t byMonth;
    uint16_t wYear;
    char zHomepage[BE_MAX_HOMEPAGE + 1]; // the engine's home page, NUL-terminated
    uint8_t byAlphaLevel;
    uint8_t byBetaLevel;
    uint8_t byMMXEnabled;
    uint8_t btReserved[125];
} BE_VERSION, *PBE_VERSION;

#pragma pack(pop)

// [any thread] Starts a stream for the configuration (dwStructSize bytes of it are read, at most
// CURRENT_STRUCT_SIZE). On success: *dwSamples = 16-bit samples (all channels together) per
// beEncodeChunk call, *dwBufferSize = bytes the output buffer of beEncodeChunk and beDeinitStream
// must hold, *phbeStream = the stream (never 0). On failure nothing is left allocated and the
// out-parameters are untouched: BE_ERR_INVALID_FORMAT (not the LAME form, bad size),
// BE_ERR_INVALID_FORMAT_PARAMETERS (a value the encoder refuses), BE_ERR_NO_MORE_HANDLES.
typedef BE_ERR (*BEINITSTREAM)(PBE_CONFIG pbeConfig, uint32_t* dwSamples, uint32_t* dwBufferSize,
                               HBE_STREAM* phbeStream);
// [stream's thread] Encodes nSamples (<= *dwSamples of beInitStream) interleaved 16-bit signed
// samples; pSamples stays the caller's. Writes *pdwOutput bytes to pOutput (caller's buffer of
// *dwBufferSize bytes). On failure *pdwOutput is 0.
typedef BE_ERR (*BEENCODECHUNK)(HBE_STREAM hbeStream, uint32_t nSamples, const int16_t* pSamples,
                                uint8_t* pOutput, uint32_t* pdwOutput);
// [stream's thread] Encodes what the stream still holds and writes the last frames to pOutput
// (*dwBufferSize bytes). Call once, after the last beEncodeChunk.
typedef BE_ERR (*BEDEINITSTREAM)(HBE_STREAM hbeStream, uint8_t* pOutput, uint32_t* pdwOutput);
// [stream's thread] Frees the stream; the handle is invalid afterwards. A stream that reserved
// a header frame leaves that frame behind for the next beWriteVBRHeader.
typedef BE_ERR (*BECLOSESTREAM)(HBE_STREAM hbeStream);
// [any thread] Fills the caller's record.
typedef void (*BEVERSION)(PBE_VERSION pbeVersion);
// [any thread] Writes the header frame of the stream most recently closed (process-wide) into
// the file lpszFileName (a UTF-8 path), in place of the empty frame the stream reserved at its
// start. The file must hold that stream's output; a file whose first frame does not match is
// left untouched (BE_ERR_INVALID_FORMAT). BE_ERR_INVALID_HANDLE when no closed stream reserved
// a header frame; BE_ERR_INVALID_FORMAT_PARAMETERS when the file cannot be opened or written.
typedef BE_ERR (*BEWRITEVBRHEADER)(const char* lpszFileName);

#define TEXT_BEINITSTREAM "beInitStream"
#define TEXT_BEENCODECHUNK "beEncodeChunk"
#define TEXT_BEDEINITSTREAM "beDeinitStream"
#define TEXT_BECLOSESTREAM "beCloseStream"
#define TEXT_BEVERSION "beVersion"
#define TEXT_BEWRITEVBRHEADER "beWriteVBRHeader"

// The library's file name, for callers that load it at run time.
#define LAME_ENC_LIBRARY_FILE "liblame_enc.so"

BE_ERR beInitStream(PBE_CONFIG pbeConfig, uint32_t* dwSamples, uint32_t* dwBufferSize,
                    HBE_STREAM* phbeStream);
BE_ERR beEncodeChunk(HBE_STREAM hbeStream, uint32_t nSamples, const int16_t* pSamples,
                     uint8_t* pOutput, uint32_t* pdwOutput);
BE_ERR beDeinitStream(HBE_STREAM hbeStream, uint8_t* pOutput, uint32_t* pdwOutput);
BE_ERR beCloseStream(HBE_STREAM hbeStream);
void beVersion(PBE_VERSION pbeVersion);
BE_ERR beWriteVBRHeader(const char* lpszFileName);

#ifdef __cplusplus
} // extern "C"

static_assert(sizeof(BE_CONFIG) == CURRENT_STRUCT_SIZE);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwStructVersion) == 4);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwStructSize) == 8);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwSampleRate) == 12);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwReSampleRate) == 16);
static_assert(offsetof(BE_CONFIG, format.LHV1.nMode) == 20);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwBitrate) == 24);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwMaxBitrate) == 28);
static_assert(offsetof(BE_CONFIG, format.LHV1.nPreset) == 32);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwMpegVersion) == 36);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwEmphasis) == 44);
static_assert(offsetof(BE_CONFIG, format.LHV1.bPrivate) == 48);
static_assert(offsetof(BE_CONFIG, format.LHV1.bCRC) == 52);
static_assert(offsetof(BE_CONFIG, format.LHV1.bCopyright) == 56);
static_assert(offsetof(BE_CONFIG, format.LHV1.bOriginal) == 60);
static_assert(offsetof(BE_CONFIG, format.LHV1.bWriteVBRHeader) == 64);
static_assert(offsetof(BE_CONFIG, format.LHV1.bEnableVBR) == 68);
static_assert(offsetof(BE_CONFIG, format.LHV1.nVBRQuality) == 72);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwVbrAbr_bps) == 76);
static_assert(offsetof(BE_CONFIG, format.LHV1.nVbrMethod) == 80);
static_assert(offsetof(BE_CONFIG, format.LHV1.bNoRes) == 84);
static_assert(offsetof(BE_CONFIG, format.LHV1.bStrictIso) == 88);
static_assert(offsetof(BE_CONFIG, format.LHV1.nQuality) == 92);
static_assert(offsetof(BE_CONFIG, format.LHV1.btReserved) == 94);
static_assert(offsetof(BE_VERSION, wYear) == 6);
static_assert(offsetof(BE_VERSION, zHomepage) == 8);
static_assert(sizeof(BE_VERSION) == 265);
#endif
