#include "platform/com/library_cache.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <vector>

namespace com::detail {
namespace {

struct Cache {
    std::mutex mutex;
    std::map<std::string, LibraryEntryPoints> libraries;
};

// Never destroyed: activation may run while the process exits.
Cache& cache()
{
    static Cache* instance = new Cache;
    return *instance;
}

} // namespace

HRESULT loadLibrary(const std::string& path, LibraryEntryPoints* out, std::string* error)
{
    Cache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.libraries.find(path); it != c.libraries.end()) {
            *out = it->second;
            return S_OK;
        }
    }
    // Loaded outside the lock: a library's initialisers may themselves create objects.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = dlerror();
        *error = text ? text : "the library could not be loaded";
        return E_LOADFAILED;
    }
    LibraryEntryPoints found;
    found.getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    found.canUnloadNow = reinterpret_cast<CanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    std::lock_guard lock(c.mutex);
    // A second thread may have loaded it meanwhile; dlopen gave both the same handle.
    *out = c.libraries.try_emplace(path, found).first->second;
    return S_OK;
}

void pollLibraries()
{
    std::vector<CanUnloadNowFn> tests;
    {
        std::lock_guard lock(cache().mutex);
        for (const auto& [path, entry] : cache().libraries)
            if (entry.canUnloadNow)
                tests.push_back(entry.canUnloadNow);
    }
    // The answers change nothing: libraries stay mapped for the life of the process.
    for (CanUnloadNowFn canUnloadNow : tests)
        canUnloadNow();
}

std::size_t libraryCount()
{
    std::lock_guard lock(cache().mutex);
    return cache().libraries.size();
}

} // namespace com::detail
