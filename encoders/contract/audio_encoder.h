#pragma once
// The encoder plug-in contract: the one extension point of Wavory.
//
// A plug-in is an in-process component library that serves a class implementing IAudioEncoder
// (and optionally IEncoderSetup) and writes one entry into the encoder list key when it
// registers (registration.h). Wavory finds it only through the EnumAudioEncoder class.
//
// Lifecycle of one encoder object (it serves exactly one output file):
//   1. created by the enumerator on the GUI thread      GetDisplayName / GetExtName any time
//   2. Init(rate, bits, channels)                        reads the plug-in's own settings
//   3. SetOutputFileName(path)                           the file is not touched yet
//   4. Open()                                            creates the file, starts the compressor
//   5. WriteStream(block, len) per block of <= 2048 bytes, in file order (none for an empty WAV)
//   6. Close()                                           flushes, completes the trailer, closes
//   7. Release()
// Steps 2 to 7 run on the encode worker thread, through the same pointer, never two calls at
// once. An implementation must not rely on its creating thread or on thread-local state. An
// object is never reopened after Close; Close after a failed Open must be harmless. Failures of
// steps 2 to 6 are not acted on by the caller: a plug-in tells the user itself (a message box on
// the calling thread, which the encode worker keeps as the row's reason when no output results)
// and turns the rest of the stream into no-operations. A format its codec cannot encode
// faithfully is refused at Open, before any file is made, with a reason that names the limit. Other objects of the same plug-in may be created and
// asked their names on the GUI thread while one streams.
//
// Ownership: interface pointers handed out carry one reference for the receiver. BSTRs returned
// through BSTR* belong to the caller (SysFreeString); on any failure nothing is allocated and the
// out-parameter is left untouched. Strings and arrays passed in stay the caller's: copy what you
// keep before returning, never free them.
//
// The vtables below are the binary contract between separately built libraries: the slot order
// is fixed (0-2 IUnknown, then as listed). Never reorder; add behaviour only as a new interface
// with a new identifier.
//
// ---- Writing a new encoder plug-in ---------------------------------------------------------
//
// Everything of a plug-in lives in its own folder (encoders/flac is a complete example), plus its
// folder's line in the top CMakeLists.txt:
// 1. <name>_identifiers.h: new identifiers (uuidgen): a class, a default interface, an
//    application id, a type library id; and a value name for the encoder list that never
//    changes ("MyEnc").
// 2. <name>_stream.h/.cpp: the codec behind an encoders::EncodeStream (encoders/common), with the
//    display name and extension; <name>_encoder.h: the default interface, dual and without
//    operations of its own, and the class, whose seven contract calls and Setup are the one
//    implementation in encoders/common/stream_encoder.h:
//        struct IMyEncoder : IDispatch {
//            static constexpr IID iid = IID_IMyEncoder;
//            using base_interface = IDispatch;
//        };
//        class CMyEncoder : public encoders::CStreamEncoder<CMyEncoder, IMyEncoder, MyStream> {};
// 3. <name>_module.cpp: what the library registers, in one declaration (registration.h):
//        constexpr encoders::EncoderPlugin kMyPlugin{.server = {...}, .entry = {u"MyEnc", ...}};
//        const com::ComponentLibrary com::thisLibrary = encoders::encoderPluginLibrary<CMyEncoder, kMyPlugin>();
// 4. <name>_options.cpp (only with settings): the options dialog, WAVORY_OPTIONS_DIALOG
//    (encoders/common/options_library.h), built into a library of its own that Setup loads.
// 5. CMakeLists.txt: wavory_add_encoder_plugin(myplugin SOURCES <name>_module.cpp
//    CORE_SOURCES <name>_stream.cpp CORE_DEPS ... OPTIONS_SOURCES <name>_options.cpp); register
//    it with `regsvr libmyplugin.so`. The enumerator then offers it; the Options dialog lists its
//    display name; the plug-in tests and e2e tests pick it up from the build's plug-in list.
// 6. Keep the display name non-empty, unique among plug-ins and the same on every call: it is the
//    key under which the user's choice is stored and found again (exact, case-sensitive).

#include "encoders/contract/identifiers.h"
#include "platform/com/automation.h"
#include "platform/com/unknown.h"

struct IAudioEncoder : IUnknown {
    COM_INTERFACE_IID("647DCA0D-93AE-440A-85E9-6747CA1F9DDA");

    // slot 3, dispid 101. [any thread, one caller at a time; any state]
    // Ownership: *pName receives a new BSTR owned by the caller: the display name, non-empty,
    // unique among plug-ins, the same on every call. E_POINTER for a null pName, E_OUTOFMEMORY
    // when the copy fails; on failure nothing is allocated and *pName is untouched.
    virtual HRESULT GetDisplayName(BSTR* pName) = 0;
    // slot 4, dispid 102. [worker thread; after Open] Consumes exactly Len (1..2048) bytes from
    // the start of pData, a one-dimensional VT_I1 array; never reads past its element count.
    // Ownership: the array stays the caller's, success or failure: lock, copy or consume, unlock
    // within the call; never keep or free it. Output may be written now or buffered.
    virtual HRESULT WriteStream(SAFEARRAY* pData, long Len) = 0;
    // slot 5, dispid 103. [worker thread; after Init] Names the output file; the file is not
    // touched. Ownership: pFileName is a NUL-terminated path that may lack a BSTR length prefix:
    // read it to its NUL and copy it; the pointer stays the caller's. Null clears the name; the
    // pointer already stored changes nothing. E_OUTOFMEMORY (old name kept) when the copy fails.
    virtual HRESULT SetOutputFileName(BSTR pFileName) = 0;
    // slot 6, dispid 104. [worker thread; after SetOutputFileName] Creates or truncates the file
    // and starts the compressor for the format given to Init. Ownership: the file is the
    // plug-in's until Close. On failure the plug-in tells the user itself and ignores the stream.
    virtual HRESULT Open() = 0;
    // slot 7, dispid 105. [worker thread; last call before Release] Flushes, writes the trailer,
    // closes the file. Ownership: releases everything Open took; harmless after a failed Open.
    virtual HRESULT Close() = 0;
    // slot 8, dispid 106. [worker thread; first call of the stream] The PCM format from the WAV
    // header: rate in hertz, bits per sample (not a bit rate), interleaved channel count; the
    // plug-in reads its own persisted settings here. Ownership: plain values, nothing crosses.
    virtual HRESULT Init(long SamplesPerSecond, long BitsPerSecond, long Channel) = 0;
    // slot 9, dispid 107. [any thread, one caller at a time; any state]
    // Ownership: *ExtName receives a new BSTR owned by the caller: the output extension with its
    // dot (".mp3"). E_POINTER for a null ExtName, E_OUTOFMEMORY when the copy fails; on failure
    // nothing is allocated and *ExtName is untouched.
    virtual HRESULT GetExtName(BSTR* ExtName) = 0;
};

struct IEncoderSetup : IUnknown {
    COM_INTERFACE_IID("5BE5592F-D433-4CFE-9217-635C6A340A28");

    // slot 3. [GUI thread; any state] Shows the plug-in's settings dialog, modal, owned by the
    // window whose handle is ParentWindow; returns when it closes. E_FAIL at once for a null
    // handle; E_NOTIMPL for a plug-in without settings. Settings take effect at the next Init of
    // any object of the plug-in. Ownership: the handle stays the caller's; the plug-in persists
    // its own settings.
    virtual HRESULT Setup(long ParentWindow) = 0;
};

// Optional: a plug-in that codes one stream on several threads answers this, so a host that runs
// several encodes at once keeps their threads together near the processors it has.
struct IEncoderThreads : IUnknown {
    COM_INTERFACE_IID("A9B58201-5D9A-46E3-BAAB-FC8BE1D2F573");

    // slot 3. [worker thread; before Init] The most threads the plug-in may code the coming streams
    // of this object on (1: the calling thread only); the output is the same whatever the number.
    // Without this call, as many as the processors. E_INVALIDARG below 1 (nothing changes).
    // Ownership: a plain value.
    virtual HRESULT SetThreadCount(long Threads) = 0;
};

struct IEnumAudioEncoder : IDispatch {
    COM_INTERFACE_IID("F59B24F0-C49A-43B6-ACF6-285248028714");
    using base_interface = IDispatch;

    // slots 3-6: IDispatch. slot 7, dispid 1. [creating thread] Creates the encoder of the next
    // entry. Ownership: on S_OK *pAudioEncoder holds one reference for the caller. E_POINTER for
    // a null pAudioEncoder (nothing consumed); E_FAIL at the end of the list, and only there; the
    // creation's failure code (E_UNEXPECTED for its E_FAIL) when the entry's encoder cannot be made:
    // the entry is consumed all the same, so the caller passes over it to the next.
    // On failure nothing is left alive; *pAudioEncoder is untouched, except that an object which
    // does not answer IAudioEncoder leaves it null.
    virtual HRESULT Next(IAudioEncoder** pAudioEncoder) = 0;
    // slot 8, dispid 2. [creating thread] Number of entries read at creation, creatable or not.
    // Ownership: plain value. E_POINTER for a null pSize.
    virtual HRESULT GetSize(unsigned long* pSize) = 0;
    // slot 9, dispid 3. [creating thread] The next Next starts again at the first entry; the
    // registry is not read again. Ownership: objects already handed out live on.
    virtual HRESULT Reset() = 0;
};

// The plug-ins' own view of the two encoder interfaces: the same identifiers and slots, followed
// by the four IDispatch operations (IAudioEncoder slots 10-13, IEncoderSetup slots 4-7). Callers
// use only the slots above; a plug-in implements these so its vtables match the shipped ones.
struct IAudioEncoderWithDispatch : IAudioEncoder {
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excep, UINT* argErr) = 0;
};

struct IEncoderSetupWithDispatch : IEncoderSetup {
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excep, UINT* argErr) = 0;
};

// Dispatch ids of the operations, as the type libraries declare them.
struct AudioEncoderDispId {
    static constexpr DISPID GetDisplayName = 101;
    static constexpr DISPID WriteStream = 102;
    static constexpr DISPID SetOutputFileName = 103;
    static constexpr DISPID Open = 104;
    static constexpr DISPID Close = 105;
    static constexpr DISPID Init = 106;
    static constexpr DISPID GetExtName = 107;
};

struct EnumAudioEncoderDispId {
    static constexpr DISPID Next = 1;
    static constexpr DISPID GetSize = 2;
    static constexpr DISPID Reset = 3;
};

inline constexpr IID IID_IAudioEncoder = IAudioEncoder::iid;
inline constexpr IID IID_IEncoderSetup = IEncoderSetup::iid;
inline constexpr IID IID_IEncoderThreads = IEncoderThreads::iid;
inline constexpr IID IID_IEnumAudioEncoder = IEnumAudioEncoder::iid;

// The encoder list: one REG_SZ value per plug-in under HKEY_CURRENT_USER, data
// "<default interface id> <class id>", both bare lower case (registration.h writes it).
inline constexpr const char16_t* EncoderRegistryKey = u"Software\\Quorvane Technology\\AudioEncoder";
