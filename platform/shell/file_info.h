#pragma once
// What the list needs to know about a file: its size, and its small icon from its type as an index
// into one shared image list.

#include "platform/types/basic_types.h"
#include "platform/ui/imagelist.h"

#include <QString>

#include <cstdint>

namespace shell {

// [any thread] The low 32 bits of the size of the file at path, opened for reading; 0 when it cannot
// be opened (missing, no access, path too long) or is not a regular file. Never blocks on a pipe.
std::uint32_t fileSize32(const QString& path);

// [any thread] The shared image list of small file icons (16 x 16). One entry per distinct icon;
// entries are only ever added. Belongs to the shell: never destroy it.
HIMAGELIST systemSmallImageList();
// [any thread] The index in that list of the icon for path's file type, judged by its name alone
// (the file need not exist). Files of one type share one index.
int smallIconIndex(const QString& path);

} // namespace shell

inline constexpr UINT SHGFI_SMALLICON = 0x000000001;
inline constexpr UINT SHGFI_SYSICONINDEX = 0x000004000;

// What SHGetFileInfoW fills in; only the icon index is given here.
struct SHFILEINFOW {
    void* hIcon = nullptr; // never filled: icons are drawn from the image list
    int iIcon = 0;
    DWORD dwAttributes = 0;
};

// [any thread] With SHGFI_SYSICONINDEX: sets info->iIcon to smallIconIndex(path) and gives the shared
// small-icon list as a number (SHGFI_SMALLICON is the only size). Otherwise 0. attributes unused.
std::uintptr_t SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT infoSize, UINT flags);
