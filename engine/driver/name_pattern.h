#pragma once
// Output names made from a source's tags: a pattern such as "<albumartist>/<album>/<track> - <title>"
// and the fields of one source give the output's path below its output folder (folders and base
// name, no extension). Pure: it touches no file, so the Options dialog's example and every caller
// (a source file, a track of a CUE sheet) get the same names.

#include "tags/source_tags.h"

#include <QString>

#include <vector>

// The fields a pattern names, each written "<name>" in it.
//   <artist> <albumartist> <album> <title> <track> (two digits at least) <disc> <year> <genre>
//   <composer> <filename> (the source's base name)
// Anything else between "<" and ">" stays as it is written, as any other text of the pattern does.
//
// A field the source lacks falls back: artist -> album artist -> "Unknown Artist" (and album artist
// -> artist -> "Unknown Artist"), title -> file name, album -> "Unknown Album", track -> "00",
// disc -> "1", year -> "0000", genre -> "Unknown Genre", composer -> "Unknown Composer".
//
// A "/" of the pattern begins a folder; a field's own "/" does not (it is replaced, as are the
// characters no name may hold). Every component of the result is non-empty, never "." or "..",
// without spaces at either end, and at most kMostNameBytes bytes of UTF-8 (cut on a character
// boundary), the last one kMostNameBytes - kExtensionRoom so that an extension still fits.
// With fatSafe, each component is also fit for FAT, exFAT and NTFS: no : ? * " < > | \ (each
// replaced), no dot or space at its end, and no reserved device name (CON, NUL, COM1, ...).

inline constexpr int kMostNameBytes = 255;
inline constexpr int kExtensionRoom = 8;

// What stands for a character that no name may hold.
inline constexpr char16_t kReplacementChar = u'_';

// [any thread] The relative path ("Artist/Album/03 - Title") the pattern gives for fields (FFmpeg's
// keys, matched without regard to case; the first of several of one key counts) and the source's
// base name sourceBaseName ("song" of "song.flac"). Never empty, never absolute, never climbing
// out of the folder it is put below.
QString NameFromPattern(const QString& pattern, const std::vector<tags::SourceField>& fields,
                        const QString& sourceBaseName, bool fatSafe);
