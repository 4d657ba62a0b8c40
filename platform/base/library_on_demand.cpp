#include "platform/base/library_on_demand.h"

#include <dlfcn.h>

namespace base {

LibraryOnDemand::LibraryOnDemand(const char* fileName) : m_fileName(fileName)
{
    m_handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    // No sanitizer wraps dlmopen, so it searches with this program's run path even where a
    // wrapped dlopen would not.
    if (!m_handle)
        m_handle = ::dlmopen(LM_ID_BASE, fileName, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = ::dlerror();
        m_loadFailure = m_fileName + " could not be loaded: " + (why ? why : "unknown error");
    }
}

void* LibraryOnDemand::symbol(const char* name) const { return m_handle ? ::dlsym(m_handle, name) : nullptr; }

std::string LibraryOnDemand::failure() const { return m_loadFailure; }

} // namespace base
