#pragma once
// A plug-in's options dialog lives in a library of its own beside the plug-in
// (libflaxen.so -> libflaxen_options.so), loaded only when Setup is called, so that a host that
// only encodes never loads the widget toolkit.
//
//   plug-in (Setup):        encoders::findOptionsDialog()(owner)
//   options library:        WAVORY_OPTIONS_DIALOG(owner) { ...run the dialog...; }

#include "platform/ui/window.h"
#include "platform/types/basic_types.h"

#include <string>

// The one entry point of an options library: [GUI thread] runs the dialog modally, owned by owner.
#define WAVORY_OPTIONS_DIALOG(owner)                                                                                   \
    extern "C" __attribute__((visibility("default"))) void wavory_options_dialog(HWND owner)

namespace encoders {

// The options library of the plug-in at pluginPath: its name with "_options" before ".so".
std::string optionsLibraryPath(const std::string& pluginPath);

using OptionsDialog = void (*)(HWND owner);

// [GUI thread] Loads the calling plug-in's options library and gives its dialog; null when the
// plug-in has none (no library, or one without the entry point): it has no settings. The library
// stays loaded for the process.
OptionsDialog findOptionsDialog();

} // namespace encoders
