#pragma once
// A shared library a program loads at its first use rather than at start, so a run that never
// needs it never pays for it (and for the libraries it brings in). Found by the dynamic loader's
// search, the program's own run path included; never closed, as not every library unloads cleanly.
//
// Use: static const base::LibraryOnDemand library("libthing.so");   // loads once, thread-safe
//      auto* entry = library.entry<Entry>("thing_entry");            // null when not loaded or missing

#include <string>

namespace base {

class LibraryOnDemand {
public:
    // [any thread] Loads fileName (RTLD_NOW, RTLD_LOCAL). A library that cannot be loaded leaves
    // every entry null and failure() saying why.
    explicit LibraryOnDemand(const char* fileName);
    LibraryOnDemand(const LibraryOnDemand&) = delete;
    LibraryOnDemand& operator=(const LibraryOnDemand&) = delete;

    // [any thread] The exported function name as Entry; null when the library is not loaded or
    // lacks it. The library stays loaded for the process's life.
    template <class Entry>
    Entry entry(const char* name) const
    {
        return reinterpret_cast<Entry>(symbol(name));
    }
    // [any thread] Why the library is not loaded; empty when it is.
    std::string failure() const;

private:
    void* symbol(const char* name) const;

    std::string m_fileName;
    void* m_handle = nullptr;
    std::string m_loadFailure;
};

} // namespace base
