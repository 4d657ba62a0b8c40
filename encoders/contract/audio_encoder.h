#pragma once
// The encoder plug-in contract: the one extension point of Wavory.
//
// A plug-in is an in-process component library that serves a class implementing IAudioEncoder
// (and optionally IEncoderSetup) and writes one entry into the encoder list key when it
// registers (see registration.h). Wavory finds it only through the EnumAudioEncoder class.
//
// Lifecycle of one encoder object (it serves exactly one output file):
//   1. created by the enumerator on the GUI thread      GetDisplayName / GetExtName any time
//   2. Init(rate, bits, channels)                        reads the plug-in's own settings
//   3. SetOutputFileName(path)                           the file is not touched yet
//   4. Open()                                            creates the file, starts the compressor
//   5. WriteStream(block, len) per block of <= 2048 bytes, in file order
//   6. Close()                                           flushes, completes the trailer, closes
//   7. Release()
// Steps 2 to 7 run on the encode worker thread, through the same pointer, never two calls at
// once. An implementation must not rely on its creating thread or on thread-local state. An
// object is never reopened after Close; Close after a failed Open must be harmless. Failures of
// steps 2 to 6 are not acted on by the caller: a plug-in tells the user itself and turns the
// rest of the stream into no-operations.
//
// Ownership: interface pointers handed out carry one reference for the receiver. BSTRs returned
// through BSTR* belong to the caller (SysFreeString); on any failure nothing is allocated and the
// out-parameter is left untouched. Strings and arrays passed in stay the caller's: copy what you
// keep before returning, never free them.
//
// The vtable below is the binary contract between separately built libraries: the slot order
// is fixed (0-2 IUnknown, 3-9 as listed). Never reorder; add behaviour only as a new interface.

#include "platform/com/automation.h"
#include "platform/com/unknown.h"

struct IAudioEncoder : IUnknown {
    COM_INTERFACE_IID("647DCA0D-93AE-440A-85E9-6747CA1F9DDA");

    // slot 3, dispid 101. [any thread, one caller at a time] *pName receives a new BSTR owned by
    // the caller: the display name, non-empty, unique among plug-ins, the same on every call.
    // E_POINTER when pName is null, E_OUTOFMEMORY when the copy fails (*pName untouched).
    virtual HRESULT GetDisplayName(BSTR* pName) = 0;
    // slot 4, dispid 102. [worker thread, after Open] Consumes exactly Len (1..2048) bytes from
    // the start of pData, a one-dimensional VT_I1 array. The array stays the caller's: access it
    // for the duration of the call only (lock, copy, unlock), never keep or free it.
    virtual HRESULT WriteStream(SAFEARRAY* pData, long Len) = 0;
    // slot 5, dispid 103. [worker thread, after Init] pFileName is a NUL-terminated path that may
    // lack a BSTR length prefix: read it to its NUL and copy it; the pointer stays the caller's.
    // Null clears the name; the pointer already stored changes nothing. The file is not touched.
    virtual HRESULT SetOutputFileName(BSTR pFileName) = 0;
    // slot 6, dispid 104. [worker thread, after SetOutputFileName] Creates or truncates the file
    // and starts the compressor for the format given to Init. On failure the plug-in tells the
    // user itself and ignores the stream that follows.
    virtual HRESULT Open() = 0;
    // slot 7, dispid 105. [worker thread, last call before Release] Flushes, writes the trailer,
    // closes the file. Harmless after a failed Open.
    virtual HRESULT Close() = 0;
    // slot 8, dispid 106. [worker thread, first call of the stream] The PCM format from the WAV
    // header: rate in hertz, bits per sample (not a bit rate), interleaved channel count. The
    // plug-in reads its own persisted settings here.
    virtual HRESULT Init(long SamplesPerSecond, long BitsPerSecond, long Channel) = 0;
    // slot 9, dispid 107. [any thread, one caller at a time] *ExtName receives a new BSTR owned by
    // the caller: the output extension with its dot (".mp3"). E_POINTER when ExtName is null,
    // E_OUTOFMEMORY when the copy fails (*ExtName untouched).
    virtual HRESULT GetExtName(BSTR* ExtName) = 0;
};

struct IEncoderSetup : IUnknown {
    COM_INTERFACE_IID("5BE5592F-D433-4CFE-9217-635C6A340A28");

    // slot 3. [GUI thread] Shows the plug-in's settings dialog, modal, owned by the window whose
    // handle is ParentWindow; returns when it closes. E_FAIL at once for a null handle; E_NOTIMPL
    // for a plug-in without settings. Settings take effect at the next Init of any object.
    virtual HRESULT Setup(long ParentWindow) = 0;
};

struct IEnumAudioEncoder : IDispatch {
    COM_INTERFACE_IID("F59B24F0-C49A-43B6-ACF6-285248028714");
    using base_interface = IDispatch;

    // slot 7, dispid 1. [creating thread] Creates the encoder of the next entry; *pAudioEncoder
    // receives one reference for the caller. E_FAIL at the end of the list (*pAudioEncoder
    // untouched); the creation's failure code when the entry's encoder cannot be made (the entry
    // is consumed all the same); E_POINTER for a null pAudioEncoder.
    virtual HRESULT Next(IAudioEncoder** pAudioEncoder) = 0;
    // slot 8, dispid 2. [creating thread] Number of entries read at creation. E_POINTER for null.
    virtual HRESULT GetSize(unsigned long* pSize) = 0;
    // slot 9, dispid 3. [creating thread] The next Next starts again at the first entry.
    virtual HRESULT Reset() = 0;
};

inline constexpr IID IID_IAudioEncoder = IAudioEncoder::iid;
inline constexpr IID IID_IEncoderSetup = IEncoderSetup::iid;
inline constexpr IID IID_IEnumAudioEncoder = IEnumAudioEncoder::iid;

// The enumerator component.
inline constexpr CLSID CLSID_EnumAudioEncoder = com::guidLiteral("595FD54C-E0AF-4F55-9041-460EC9D80B2D");
inline constexpr GUID LIBID_TallysetLib = com::guidLiteral("3AAFB32D-AACC-45E4-988D-6FB333C5B3AA");

// The encoder list: one REG_SZ value per plug-in under HKEY_CURRENT_USER, data
// "<default interface id> <class id>", both bare lower case.
inline constexpr const char16_t* EncoderRegistryKey = u"Software\\Quorvane Technology\\AudioEncoder";
