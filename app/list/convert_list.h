#pragma once
// CConvertList: the conversion list. It draws each row itself so the "Stats" column can carry the
// state's colour; the rows live in the control only.

#include "app/list/file_entry.h"
#include "platform/ui/listctrl.h"

#include <QString>
#include <QStringList>

#include <mutex>

class CConvertList : public CListCtrl {
public:
    // WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS
    static constexpr DWORD kStyle = 0x50000409;

    // [any thread] Appends the row for the file at path in state "convert": icon of its type, name,
    // size in KiB (0 when it cannot be opened), extension and folder. Nothing else is checked: the
    // same file twice gives two rows, a missing file a row of 0 KB. A path beyond the platform's
    // limit is refused (false, no row), never cut short.
    // addedFolder: the folder the user added that the search found the file under (kept so the
    // output can keep the file's path below it); empty for a file added on its own.
    bool AddFileRow(const QString& path, const QString& addedFolder = {});
    // [any thread] The added folder a row's file was found under; empty for a file added on its
    // own and for a row that does not exist.
    QString AddedFolderOf(int row) const;

    // [GUI thread] Paints one row: background, focus, icon, then each column's text at its width.
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

private:
    // The added folders rows refer to; a row's item data is its index here + 1 (0: none). Few
    // entries (one per folder added), kept for the list's life.
    mutable std::mutex m_foldersLock;
    QStringList m_addedFolders;
};
