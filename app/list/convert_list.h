#pragma once
// CConvertList: the conversion list. It draws each row itself so the "Stats" column can carry the
// state's colour; the rows live in the control only.

#include "app/list/file_entry.h"
#include "platform/ui/listctrl.h"

#include <QString>

class CConvertList : public CListCtrl {
public:
    // WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS
    static constexpr DWORD kStyle = 0x50000409;

    // [any thread] Appends the row for the file at path in state "convert": icon of its type, name,
    // size in KiB (0 when it cannot be opened), extension and folder. Nothing else is checked: the
    // same file twice gives two rows, a missing file a row of 0 KB. A path beyond the platform's
    // limit is refused (false, no row), never cut short.
    bool AddFileRow(const QString& path);

    // [GUI thread] Paints one row: background, focus, icon, then each column's text at its width.
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
};
