// regsvr [-u] LIBRARY.so
// Loads a component library and calls its DllRegisterServer (or, with -u, DllUnregisterServer),
// which writes (or removes) its registration in the registry in effect ($WAVORY_REGISTRY, else the
// user's own).
//
// Exit status: 0 success; 1 the entry point reported a failure; 2 wrong arguments; 3 the library
// does not load; 4 the library lacks the entry point.

#include "platform/com/activation.h"

#include <dlfcn.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum ExitCode {
    kSuccess = 0,
    kEntryPointFailed = 1,
    kUsage = 2,
    kLoadFailed = 3,
    kEntryPointMissing = 4,
};

int usage(std::FILE* to)
{
    std::fputs("usage: regsvr [-u] LIBRARY.so\n"
               "  Registers a component library (calls its DllRegisterServer);\n"
               "  with -u unregisters it (calls its DllUnregisterServer).\n"
               "  The registry is $WAVORY_REGISTRY when set, else the user's own.\n",
               to);
    return to == stdout ? kSuccess : kUsage;
}

} // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0) {
            unregister = true;
        } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            return usage(stdout);
        } else if (argv[i][0] == '-' || library) {
            std::fprintf(stderr, "regsvr: unexpected argument \"%s\"\n", argv[i]);
            return usage(stderr);
        } else {
            library = argv[i];
        }
    }
    if (!library)
        return usage(stderr);

    // The library records its own path in the registry, so it must be loaded by absolute path.
    char absolute[PATH_MAX];
    if (!realpath(library, absolute)) {
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", library, std::strerror(errno));
        return kLoadFailed;
    }
    void* handle = dlopen(absolute, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", absolute, why ? why : "unknown error");
        return kLoadFailed;
    }

    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    using EntryPoint = HRESULT (*)();
    auto entry = reinterpret_cast<EntryPoint>(dlsym(handle, entryName));
    if (!entry) {
        std::fprintf(stderr, "regsvr: %s is not a component library: it has no %s entry point\n", absolute,
                     entryName);
        return kEntryPointMissing;
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HRESULT hr = entry();
    CoUninitialize();
    if (FAILED(hr)) {
        std::fprintf(stderr, "regsvr: %s in %s failed: %s\n", entryName, absolute, describeHResult(hr));
        return kEntryPointFailed;
    }
    std::printf("regsvr: %s in %s succeeded: %s\n", entryName, absolute, describeHResult(hr));
    return kSuccess;
}
