#pragma once
// The APE compressor: turns a stream of interleaved little-endian PCM into an APE file (stream
// version 3990) that any APE decoder gives back bit for bit.
//
//   IAPECompress* c = CreateIAPECompress();
//   c->SetNumberOfThreads(2);                // optional; default: every processor we may use
//   c->Start(u"/music/a.ape", &format, MAX_AUDIO_BYTES_UNKNOWN, COMPRESSION_LEVEL_HIGH,
//            nullptr, CREATE_WAV_HEADER_ON_DECOMPRESSION);
//   c->AddData(bytes, n);  ...               // any chunk sizes; frames are coded as they fill
//   c->Finish(nullptr, 0, 0);                // codes the rest, completes header and seek table
//   delete c;
//
// Frames are coded on worker threads that Start starts and Finish or Kill joins; the file is the same
// byte for byte whatever their number. Memory stays bounded by a frame per thread, plus two, whatever
// the stream's length. The calls themselves: one thread at a time per object.

#include "codecs/ape/wave_format.h"

#include <cstdint>

inline constexpr int COMPRESSION_LEVEL_FAST = 1000;
inline constexpr int COMPRESSION_LEVEL_NORMAL = 2000;
inline constexpr int COMPRESSION_LEVEL_HIGH = 3000;
inline constexpr int COMPRESSION_LEVEL_EXTRA_HIGH = 4000;
inline constexpr int COMPRESSION_LEVEL_INSANE = 5000;

// Start: the total audio length is not known in advance.
inline constexpr std::int64_t MAX_AUDIO_BYTES_UNKNOWN = -1;
// Start: no header data is stored; a decompressor builds a canonical WAV header itself.
inline constexpr std::int64_t CREATE_WAV_HEADER_ON_DECOMPRESSION = -1;

// Results. 0 is success; the numbers are the ones APE tools print.
inline constexpr int ERROR_SUCCESS = 0;
inline constexpr int ERROR_IO_WRITE = 1001;
inline constexpr int ERROR_INVALID_INPUT_FILE = 1002;
inline constexpr int ERROR_INVALID_OUTPUT_FILE = 1003;
inline constexpr int ERROR_INPUT_FILE_UNSUPPORTED_BIT_DEPTH = 1005;
inline constexpr int ERROR_INPUT_FILE_UNSUPPORTED_SAMPLE_RATE = 1006;
inline constexpr int ERROR_INPUT_FILE_UNSUPPORTED_CHANNEL_COUNT = 1007;
inline constexpr int ERROR_INVALID_FUNCTION_PARAMETER = 1012;
inline constexpr int ERROR_INSUFFICIENT_MEMORY = 2000;
inline constexpr int ERROR_BAD_PARAMETER = 5000;
inline constexpr int ERROR_APE_COMPRESS_TOO_MUCH_DATA = 6000;
inline constexpr int ERROR_UNDEFINED = -1;

class IAPECompress {
public:
    virtual ~IAPECompress() = default;

    // Before Start: frames are coded on up to nThreads threads; 1 codes them on the caller's thread
    // during AddData and Finish; 0 or less (the default) uses every processor this process may
    // run on. ERROR_UNDEFINED once started.
    virtual int SetNumberOfThreads(int nThreads) = 0;

    // Checks the format first (PCM tag 1, 8/16/24/32 bits, 1 to 32 channels but not 7, a non-zero
    // rate, a level of 1000..5000 in steps of 1000) and only then creates the output file, replacing
    // one that exists, and writes the provisional header. On any error no file is left behind and
    // the object stays unusable. nMaxAudioBytes: MAX_AUDIO_BYTES_UNKNOWN or the exact PCM byte count.
    // nHeaderBytes: CREATE_WAV_HEADER_ON_DECOMPRESSION, or the bytes of pHeaderData to store.
    virtual int Start(const char16_t* pOutputFilename, const WAVEFORMATEX* pwfeInput,
                      std::int64_t nMaxAudioBytes = MAX_AUDIO_BYTES_UNKNOWN,
                      int nCompressionLevel = COMPRESSION_LEVEL_NORMAL, const void* pHeaderData = nullptr,
                      std::int64_t nHeaderBytes = CREATE_WAV_HEADER_ON_DECOMPRESSION) = 0;

    // Takes nBytes of PCM (any count; a block may straddle two calls) and codes every frame that
    // fills. The caller's buffer is only read during the call. With worker threads a frame is
    // written once coded, so a write failure may be returned by a later call (by Finish at the
    // latest).
    virtual int AddData(const unsigned char* pData, std::int64_t nBytes) = 0;

    // Codes what is left, writes the trailing bytes (the first nWAVTerminatingBytes of them count as
    // the source's trailer, the rest as a tag), completes descriptor, header, seek table and MD5
    // and closes the file. A trailing partial block cannot be stored: the file is completed
    // without it and ERROR_INVALID_INPUT_FILE is returned.
    virtual int Finish(const unsigned char* pTerminatingData, std::int64_t nTerminatingBytes,
                       std::int64_t nWAVTerminatingBytes) = 0;

    // Abandons the stream: closes and removes the output file this object created, unless Finish
    // completed it. Also what destruction does to an unfinished stream.
    virtual int Kill() = 0;

    // The errno value behind an ERROR_IO_WRITE or ERROR_INVALID_OUTPUT_FILE of this object (the
    // first one); 0 when the system gave none.
    virtual int GetSystemError() const = 0;
};

// A new compressor owned by the caller (delete it), or null when memory is exhausted.
IAPECompress* CreateIAPECompress(int* pErrorCode = nullptr);
