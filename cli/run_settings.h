#pragma once
// The settings of one run: the options of the command line standing in for the stored settings.

#include "settings/settings_overlay.h"
#include "cli/command_line.h"

// The overlay for line's options (an empty one when none is given: the run still writes nothing).
// outputFolder must already be absolute.
SettingsOverlay OverlayFor(const CommandLine& line);

// A path as the engine takes it: absolute (from the current folder), without "." and ".." parts
// and without a trailing separator (except the root).
QString AbsolutePath(const QString& path);

// [any thread] Makes the output folder with its parents when it does not exist yet. Empty when
// folder is a folder now, else why not ("/x/y is not a folder", "cannot create /x/y: ...").
QString MakeOutputFolder(const QString& folder);
