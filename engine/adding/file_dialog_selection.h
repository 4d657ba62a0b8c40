#pragma once
// Reading the open-file dialog's result buffer.
//
// Layouts: one file chosen: its full path, NUL, NUL. Several: the folder, NUL, each file name followed
// by NUL, then one more NUL.

#include <QStringList>

#include <string_view>

// The NUL-separated strings of buffer, in order, up to the first empty string. Never reads past the
// end of buffer, so a buffer without its final NUL gives what it holds.
QStringList SplitFileDialogSelection(std::u16string_view buffer);

// The full paths a split selection names: the one string itself, or the folder joined with each name.
QStringList SelectedFilePaths(const QStringList& selection);
