#pragma once
// The path a row's outputs are named from when names come from a pattern (name_pattern.h): the
// source's tags read, the output folder's file system asked whether names must be FAT-safe.

#include "tags/source_tags.h"

#include <QString>

#include <vector>

// [any thread] Whether names written into outputFolder must be FAT-safe: always when safeAlways,
// else when it (or the nearest folder above it that exists) lies on a file system made for Windows.
bool NamesMustBeFatSafe(const QString& outputFolder, bool safeAlways);

// [any thread; reads the source's tags] outputFolder, the name pattern makes of source's tags (a
// source whose tags cannot be read is named from the fallbacks), and ".wav", an extension of its
// own so that a dot in the name ("Mr. Blue Sky") is no extension for the outputs to replace.
// FAT-safe when safeAlways, or when the output folder (or the nearest folder above it that exists)
// lies on a file system made for Windows. known: fields that stand before the source's own, each
// hiding the source's of its key even when empty (a sheet's track title over its image's tags,
// a track's missing title over the image's). ownName: the path whose base name <filename> (and a
// missing title) takes, when it is not source's: a track's own name, never its image's, which
// its other tracks share.
QString PatternOutputBase(const QString& pattern, const QString& source, const QString& outputFolder, bool safeAlways,
                          const std::vector<tags::SourceField>& known = {}, const QString& ownName = {});
