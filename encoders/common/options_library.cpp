#include "encoders/common/options_library.h"

#include "platform/base/utf.h"
#include "platform/com/registrar.h"

#include <dlfcn.h>

namespace encoders {

std::string optionsLibraryPath(const std::string& pluginPath)
{
    const std::string suffix = ".so";
    if (pluginPath.size() > suffix.size() && pluginPath.ends_with(suffix))
        return pluginPath.substr(0, pluginPath.size() - suffix.size()) + "_options" + suffix;
    return pluginPath + "_options";
}

OptionsDialog findOptionsDialog()
{
    // This code is linked into the plug-in, so its own address names the plug-in's file.
    const auto pluginPath = base::toUtf8(com::modulePathOf(reinterpret_cast<const void*>(&findOptionsDialog)));
    if (!pluginPath)
        return nullptr;
    // Never closed: the toolkit it brings in does not unload cleanly.
    void* library = ::dlopen(optionsLibraryPath(*pluginPath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    return reinterpret_cast<OptionsDialog>(::dlsym(library, "wavory_options_dialog"));
}

} // namespace encoders
