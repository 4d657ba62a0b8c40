#pragma once
// One row of the conversion list and the texts of its "Stats" column. The list control holds the
// rows; nothing here keeps a copy.

#include "platform/ui/gdi.h"
#include "platform/ui/listctrl.h"

#include <QString>

#include <array>
#include <cstdint>

// The row's texts by column, and its small-icon index. Rows are addressed by index.
struct FileEntry {
    QString filename;
    QString stats;
    QString size;
    QString type;
    QString folder;
    int image = 0;
};

enum FileEntryColumn { ColumnFilename = 0, ColumnStats = 1, ColumnSize = 2, ColumnType = 3, ColumnFolder = 4 };

struct FileEntryColumnSpec {
    const char16_t* header;
    int format;
    int width;
};

inline constexpr std::array<FileEntryColumnSpec, 5> kFileEntryColumns{{
    {u"Filename", LVCFMT_LEFT, 200},
    {u"Stats", LVCFMT_CENTER, 100},
    {u"Size", LVCFMT_RIGHT, 100},
    {u"Type", LVCFMT_CENTER, 60},
    {u"Folder", LVCFMT_LEFT, 400},
}};

// A row's state is its "Stats" text, compared exactly (code unit by code unit, case-sensitive).
using ItemState = QString;

namespace item_state {
inline constexpr char16_t kConvert[] = u"convert";
inline constexpr char16_t kDontConvert[] = u"don't convert";
inline constexpr char16_t kRunning[] = u"running ...";
inline constexpr char16_t kEncoding[] = u"encoding ...";
inline constexpr char16_t kDone[] = u"done!";
inline constexpr char16_t kFailed[] = u"failed";
inline constexpr char16_t kSkip[] = u"skip";
inline constexpr char16_t kCancel[] = u"cancel";

// "<KiB> KB copied" for a byte count: bytes / 1024, rounded down.
QString kbCopied(std::uint32_t bytes);
// "encoding <percent>%".
QString encodingPercent(int percent);

// The states with a colour of their own, in the order they are compared.
struct StateColour {
    const char16_t* text;
    COLORREF colour;
};
inline constexpr std::array<StateColour, 4> kStateColours{{
    {kFailed, 0x000000FF},
    {kSkip, 0x00969696},
    {kDone, 0x00FF0000},
    {kCancel, 0x0000C8C8},
}};

// The colour of a "Stats" text: its own from the table, else systemColour.
COLORREF textColour(const QString& state, COLORREF systemColour);
// Begin Convert takes rows in "convert" and "cancel" only.
bool isPickedUpByBeginConvert(const QString& state);
} // namespace item_state
