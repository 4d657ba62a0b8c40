#pragma once
// Status codes of the filter graph and the event codes it queues, with the platform's values.

#include "platform/types/basic_types.h"

inline constexpr HRESULT VFW_E_INVALIDMEDIATYPE = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204u);
inline constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = static_cast<HRESULT>(0x80040207u);
inline constexpr HRESULT VFW_E_INVALID_DIRECTION = static_cast<HRESULT>(0x80040208u);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
inline constexpr HRESULT VFW_E_BUFFER_OVERFLOW = static_cast<HRESULT>(0x8004020Du);
inline constexpr HRESULT VFW_E_RUNTIME_ERROR = static_cast<HRESULT>(0x8004020Bu);
inline constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
inline constexpr HRESULT VFW_E_CANNOT_CONNECT = static_cast<HRESULT>(0x80040217u);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
inline constexpr HRESULT VFW_E_NOT_STOPPED = static_cast<HRESULT>(0x80040224u);
inline constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022Au);
inline constexpr HRESULT VFW_E_SAMPLE_REJECTED_EOS = static_cast<HRESULT>(0x8004022Cu);
inline constexpr HRESULT VFW_E_DUPLICATE_NAME = static_cast<HRESULT>(0x8004022Du);
inline constexpr HRESULT VFW_S_DUPLICATE_NAME = static_cast<HRESULT>(0x0004022Du);
inline constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);
inline constexpr HRESULT VFW_E_CIRCULAR_GRAPH = static_cast<HRESULT>(0x80040231u);
inline constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = static_cast<HRESULT>(0x80040240u);
inline constexpr HRESULT VFW_S_PARTIAL_RENDER = static_cast<HRESULT>(0x00040242u);
inline constexpr HRESULT VFW_E_FILE_TOO_SHORT = static_cast<HRESULT>(0x80040243u);
inline constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = static_cast<HRESULT>(0x80040249u);
inline constexpr HRESULT VFW_E_NOT_IN_GRAPH = static_cast<HRESULT>(0x8004025Fu);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);

// Win32 codes the filters report through HRESULT_FROM_WIN32.
inline constexpr DWORD ERROR_FILE_NOT_FOUND_CODE = 2;
inline constexpr DWORD ERROR_ACCESS_DENIED_CODE = 5;
inline constexpr DWORD ERROR_HANDLE_DISK_FULL_CODE = 39;
inline constexpr DWORD ERROR_FILE_TOO_LARGE_CODE = 223;

// A source the file system would not open for a reason other than the codes above (a folder on its
// path that became a file, a loop of links): its errno value in the low 16 bits, the customer bit set.
constexpr HRESULT sourceOpenError(int error)
{
    return static_cast<HRESULT>(0xA0FE0000u | (static_cast<unsigned>(error) & 0xFFFFu));
}
// The errno value of a sourceOpenError code; 0 for any other code.
constexpr int sourceOpenErrno(HRESULT hr)
{
    return (static_cast<unsigned>(hr) & 0xFFFF0000u) == 0xA0FE0000u ? static_cast<int>(hr & 0xFFFF) : 0;
}

// A span of a source (IDecodeSpan) that starts at or past the end of the audio: nothing of it can be
// decoded. Raised by the audio decoder with EC_ERRORABORT when the stream ends.
inline constexpr HRESULT MEDIA_E_SPAN_STARTS_PAST_END = static_cast<HRESULT>(0xA0FD0001u);
// A span with a stated end (not kToTheEnd) whose end lies past the end of the audio: the span's
// samples up to the end of the audio were decoded, the rest do not exist. Raised the same way.
inline constexpr HRESULT MEDIA_E_SPAN_ENDS_PAST_END = static_cast<HRESULT>(0xA0FD0002u);

// Event codes: param1 and param2 of each as the graph queues them.
inline constexpr LONG EC_COMPLETE = 0x01;     // param1 S_OK, param2 0
inline constexpr LONG EC_USERABORT = 0x02;    // param1 0, param2 0
inline constexpr LONG EC_ERRORABORT = 0x03;   // param1 the failure HRESULT, param2 0
inline constexpr LONG EC_ERRORABORTEX = 0x45; // param1 the failure HRESULT, param2 0 (no text here)
// Our own, in the range the platform leaves to applications: a source's audio stream states its
// length. param1 that length in milliseconds, param2 0. Queued before that stream's end of stream.
inline constexpr LONG EC_STATED_LENGTH = 0x8001;

// True for the codes after which the graph streams no more.
constexpr bool isAbortEvent(LONG code)
{
    return code == EC_USERABORT || code == EC_ERRORABORT || code == EC_ERRORABORTEX;
}
