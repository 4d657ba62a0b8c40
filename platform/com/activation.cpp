/*
 * Finds a class's library path in the registry, loads that library and asks it for the class
 * object, from which CoCreateInstance then makes the instance. Failures leave a sentence in a
 * per-thread text beside the HRESULT, and a successful activation clears it. The result pointer is
 * nulled before any lookup and again after a failed call into the library, so a caller never sees
 * a leftover value with an error.
 */
#include "platform/com/activation.h"

#include "platform/com/library_cache.h"
#include "platform/base/utf.h"
#include "platform/registry/key_handle.h"
#include "platform/registry/registry.h"

#include <string>
#include <vector>

namespace {

// One text per thread, so activations running side by side don't overwrite each other's reason.
thread_local std::string t_lastError;

HRESULT fail(HRESULT hr, std::string text)
{
    t_lastError = std::move(text);
    return hr;
}

std::string classText(REFCLSID clsid)
{
    return "class " + base::toUtf8(com::formatGuidBraced(clsid)).value_or(std::string());
}

// The registered library path of clsid, as UTF-8.
HRESULT registeredPath(REFCLSID clsid, std::string* path)
{
    std::u16string subKey = u"CLSID\\" + com::formatGuidBraced(clsid) + u"\\InprocServer32";
    registry::KeyHandle key;
    LSTATUS status = RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, key.put());
    if (status == ERROR_FILE_NOT_FOUND)
        return fail(REGDB_E_CLASSNOTREG, classText(clsid) + " is not registered");
    if (status != ERROR_SUCCESS)
        return fail(REGDB_E_READREGDB, "the registry could not be read (error " + std::to_string(status) + ")");

    std::vector<BYTE> data;
    DWORD type = 0;
    DWORD size = 0;
    // Size first, then the data; the value may grow between the two reads, so retry a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The first pass has no buffer and only asks for the size. For a 40-byte value the second
        // pass reads into 40 bytes; if it has grown to 60 meanwhile, ERROR_MORE_DATA brings the
        // new size and a third pass follows. An empty value ends the loop at once with size 0.
        size = static_cast<DWORD>(data.size());
        status = RegQueryValueExW(key.get(), nullptr, nullptr, &type, data.empty() ? nullptr : data.data(), &size);
        bool sizeOnly = status == ERROR_SUCCESS && data.empty() && size > 0;
        if (!sizeOnly && status != ERROR_MORE_DATA)
            break;
        data.resize(size);
    }
    if (status == ERROR_FILE_NOT_FOUND || (status == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ))
        return fail(REGDB_E_CLASSNOTREG, classText(clsid) + " has no in-process server path");
    // Also reached when the value still did not fit after the fourth pass.
    if (status != ERROR_SUCCESS)
        return fail(REGDB_E_READREGDB, "the registry could not be read (error " + std::to_string(status) + ")");

    // size counts bytes, so it is halved to get UTF-16 units.
    std::u16string text(reinterpret_cast<const char16_t*>(data.data()), size / sizeof(char16_t));
    // The stored string may or may not end in a zero; without one, find gives npos and the whole
    // text is kept.
    text = text.substr(0, text.find(u'\0'));
    *path = base::toUtf8(text).value_or(std::string());
    // A path with no UTF-8 form has become empty above and is refused here too.
    if (path->empty() || path->front() != '/')
        return fail(E_LOADFAILED, classText(clsid) + ": registered library path \"" + *path + "\" is not absolute");
    return S_OK;
}

} // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void* reserved, REFIID riid, void** ppv)
{
    if (!ppv)
        return fail(E_POINTER, "null result pointer");
    *ppv = nullptr;
    if (!(clsctx & CLSCTX_INPROC_SERVER))
        return fail(REGDB_E_CLASSNOTREG, classText(clsid) + ": only in-process servers exist here");

    std::string path;
    if (HRESULT hr = registeredPath(clsid, &path); FAILED(hr))
        return hr;
    com::detail::LibraryEntryPoints entry;
    std::string loaderText;
    if (FAILED(com::detail::loadLibrary(path, &entry, &loaderText)))
        return fail(E_LOADFAILED, classText(clsid) + ": " + loaderText);
    if (!entry.getClassObject)
        return fail(E_ENTRYPOINTMISSING, classText(clsid) + ": " + path + " has no DllGetClassObject");

    HRESULT hr = entry.getClassObject(clsid, riid, ppv);
    // A success without an object counts as a failure, so callers may use *ppv whenever the result
    // is a success.
    if (SUCCEEDED(hr) && !*ppv)
        hr = E_NOINTERFACE;
    if (FAILED(hr)) {
        *ppv = nullptr;
        return fail(hr, classText(clsid) + ": DllGetClassObject of " + path + " failed with " + describeHResult(hr));
    }
    t_lastError.clear();
    return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, void** ppv)
{
    if (!ppv)
        return fail(E_POINTER, "null result pointer");
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, clsctx, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // CoGetClassObject has already set the text for this failure.
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, riid, ppv);
    // Released before the result is looked at, so that neither outcome leaks the factory.
    factory->Release();
    if (SUCCEEDED(hr) && !*ppv)
        hr = E_NOINTERFACE;
    if (FAILED(hr)) {
        *ppv = nullptr;
        return fail(hr, classText(clsid) + ": the class factory failed with " + describeHResult(hr));
    }
    // The factory may itself have tried other activations on this thread and left their failure
    // text behind.
    t_lastError.clear();
    return hr;
}

void CoFreeUnusedLibraries()
{
    com::detail::pollLibraries();
}

namespace com {

std::string lastActivationError()
{
    return t_lastError;
}

std::size_t loadedLibraryCount()
{
    return detail::libraryCount();
}

} // namespace com
