#pragma once
// One load of liblame_enc.so, the LAME encoder library, and its entry points looked up by name.
// Found by file name: first in the folder of the library this code is in (the plug-in), then
// through the platform's standard search.

#include "codecs/lame_enc/lame_enc.h"

#include <string>

namespace brisklet {

struct LameEntryPoints {
    BEINITSTREAM initStream = nullptr;
    BEENCODECHUNK encodeChunk = nullptr;
    BEDEINITSTREAM deinitStream = nullptr;
    BECLOSESTREAM closeStream = nullptr;
    BEVERSION version = nullptr;
    BEWRITEVBRHEADER writeVBRHeader = nullptr;
};

class LameLibrary {
public:
    // [any thread] Loads the library; loaded() tells whether that worked.
    LameLibrary();
    ~LameLibrary();
    LameLibrary(const LameLibrary&) = delete;
    LameLibrary& operator=(const LameLibrary&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    // All six entry points into *out; false (out untouched) when any is missing or not loaded.
    bool resolve(LameEntryPoints* out) const;
    // Gives up this load; the library stays in memory while other loads hold it.
    void release();

    // Where the first attempt looks: the plug-in's folder and the library's file name.
    static std::string pathBesidePlugin();

private:
    void* m_handle = nullptr;
};

} // namespace brisklet
