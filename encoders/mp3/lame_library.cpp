#include "encoders/mp3/lame_library.h"

#include "platform/base/path_parts.h"

#include <dlfcn.h>

namespace brisklet {
namespace {

template <class Fn>
bool lookUp(void* handle, const char* name, Fn* out)
{
    *out = reinterpret_cast<Fn>(::dlsym(handle, name));
    return *out != nullptr;
}

} // namespace

std::string LameLibrary::pathBesidePlugin()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<const void*>(&LameLibrary::pathBesidePlugin), &info) || !info.dli_fname)
        return {};
    const std::string_view folder = base::folderWithSlash(info.dli_fname);
    if (folder.empty())
        return {};
    return std::string(folder) + LAME_ENC_LIBRARY_FILE;
}

LameLibrary::LameLibrary()
{
    std::string beside = pathBesidePlugin();
    if (!beside.empty())
        m_handle = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    // dlmopen into the program's namespace is dlopen, but no sanitizer wraps it: a wrapped dlopen
    // searches with the program's run path instead of this plug-in's, and finds a library a
    // plug-in copied away from it would not.
    if (!m_handle)
        m_handle = ::dlmopen(LM_ID_BASE, LAME_ENC_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
}

LameLibrary::~LameLibrary()
{
    release();
}

void LameLibrary::release()
{
    if (m_handle)
        ::dlclose(m_handle);
    m_handle = nullptr;
}

bool LameLibrary::resolve(LameEntryPoints* out) const
{
    if (!m_handle)
        return false;
    LameEntryPoints found;
    bool all = lookUp(m_handle, TEXT_BEINITSTREAM, &found.initStream) &&
               lookUp(m_handle, TEXT_BEENCODECHUNK, &found.encodeChunk) &&
               lookUp(m_handle, TEXT_BEDEINITSTREAM, &found.deinitStream) &&
               lookUp(m_handle, TEXT_BECLOSESTREAM, &found.closeStream) &&
               lookUp(m_handle, TEXT_BEVERSION, &found.version) &&
               lookUp(m_handle, TEXT_BEWRITEVBRHEADER, &found.writeVBRHeader);
    if (all)
        *out = found;
    return all;
}

} // namespace brisklet
