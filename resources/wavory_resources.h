#pragma once
// The main program's resource tables: menu, accelerators, toolbar layout, strings, and the image
// files drawn at build time.

#include <QString>

// [GUI thread, at start-up] Registers every table. shareDir holds the image files and the user guide;
// the default is share/wavory beside the program's bin folder.
void registerWavoryResources(const QString& shareDir = {});
// share/wavory beside the program's bin folder.
QString wavoryShareDir();
// The package's version ("1.0.0.1"), as the build names it.
QString wavoryVersion();
