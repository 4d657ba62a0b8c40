#pragma once
// One row of the conversion list and the texts of its "Stats" column. The list control holds the
// rows; nothing here keeps a copy.

#include "engine/batch/row_state.h"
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

enum FileEntryColumn {
    ColumnFilename = 0,
    ColumnStats = 1,
    ColumnSize = 2,
    ColumnType = 3,
    ColumnFolder = 4,
    // The name of the file a done row wrote; its tip is the full path.
    ColumnOutput = 5,
};

struct FileEntryColumnSpec {
    const char16_t* header;
    int format;
    int width;
};

inline constexpr std::array<FileEntryColumnSpec, 6> kFileEntryColumns{{
    {u"Filename", LVCFMT_LEFT, 200},
    {u"Stats", LVCFMT_CENTER, 100},
    {u"Size", LVCFMT_RIGHT, 100},
    {u"Type", LVCFMT_CENTER, 60},
    {u"Folder", LVCFMT_LEFT, 400},
    {u"Output", LVCFMT_LEFT, 200},
}};

// The widest "Stats" text a row shows in practice; the column is made wide enough for it.
inline constexpr const char16_t* kWidestStatsText = u"30464 KB copied";
// The "Folder" column never narrows below this as the window does.
inline constexpr int kNarrowestFolderWidth = 100;

namespace item_state {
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
} // namespace item_state
