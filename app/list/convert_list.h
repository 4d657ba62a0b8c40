#pragma once
// CConvertList: the conversion list. It draws each row itself so the "Stats" column can carry the
// state's colour; the rows live in the control only.

#include "app/list/file_entry.h"
#include "platform/ui/listctrl.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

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
    // A row of one track of an album image (track > 0) shows label as its name and bytes as its
    // size; its source stays path.
    bool AddFileRow(const QString& path, const QString& addedFolder = {}, int track = 0, const QString& label = {},
                    qint64 bytes = -1);
    // [any thread] The added folder a row's file was found under; empty for a file added on its
    // own and for a row that does not exist.
    QString AddedFolderOf(int row) const;
    // [any thread] The file name of the row's source ("album.cue" for a track row), and the track it
    // converts (0: the whole file, and for a row that does not exist).
    QString SourceNameOf(int row) const;
    int TrackOf(int row) const;
    // [any thread] A track row's share of its image's size in bytes; -1 for a row of a whole file.
    qint64 TrackBytesOf(int row) const;

    // [GUI thread] Paints one row: background, focus, icon, then each column's text at its width.
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

private:
    struct TrackSource {
        QString fileName;
        int track;
        qint64 bytes;
    };
    // The row's item data: its added folder's index in m_addedFolders + 1 in the low 32 bits (0:
    // none), its track's index in m_tracks + 1 above them (0: a whole file).
    LPARAM ItemDataOf(int row) const;

    // The added folders rows refer to. Few entries (one per folder added), kept for the list's life.
    mutable std::mutex m_foldersLock;
    QStringList m_addedFolders;
    // The track rows' sources, one per track row added, kept for the list's life.
    std::vector<TrackSource> m_tracks;
};
