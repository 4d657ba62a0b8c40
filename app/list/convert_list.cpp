/*
 * Adds rows to the conversion list, answers where a row came from, and paints the rows. What the
 * columns cannot hold, the added folder and the album track, is kept in two tables that only grow,
 * and each row carries its positions in them packed into its item data. AddFileRow packs that
 * number and the ...Of methods unpack it. One lock guards both tables, since rows may be added and
 * asked about on different threads.
 */
#include "app/list/convert_list.h"

#include "platform/shell/directory.h"
#include "platform/shell/file_info.h"
#include "platform/shell/path.h"

bool CConvertList::AddFileRow(const QString& path, const QString& addedFolder, int track, const QString& label,
                              qint64 bytes)
{
    if (!shell::fitsPathLimit(path))
        return false;
    LPARAM folderId = 0;
    if (!addedFolder.isEmpty()) {
        const std::lock_guard lock(m_foldersLock);
        // Searching from the end finds the folder added last at the first comparison, which helps
        // when many files of one folder arrive in a row.
        qsizetype at = m_addedFolders.lastIndexOf(addedFolder);
        if (at < 0) {
            m_addedFolders.append(addedFolder);
            at = m_addedFolders.size() - 1;
        }
        // Ids count from 1, so that 0 can mean "no added folder".
        folderId = static_cast<LPARAM>(at + 1);
    }
    shell::PathParts parts = shell::splitPath(path);
    QString folder = shell::makePath(parts.drive, parts.dir, {}, {});
    QString filename = shell::makePath({}, {}, parts.fname, parts.ext);
    if (track > 0) {
        const std::lock_guard lock(m_foldersLock);
        m_tracks.push_back({filename, track, bytes});
        // The size after push_back is the new entry's index + 1. A row from the second added
        // folder with the third track gets 0x300000002. The shift relies on LPARAM having 64 bits.
        folderId |= static_cast<LPARAM>(m_tracks.size()) << 32;
    }
    std::u16string widePath = path.toStdU16String();
    SHFILEINFOW info;
    SHGetFileInfoW(widePath.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);

    // A size of 0 given by the caller counts as known; only a negative one makes the file itself
    // be asked. The division rounds down: 2047 bytes show as "1 KB", 1023 as "0 KB".
    const std::uint64_t sizeBytes = bytes >= 0 ? static_cast<std::uint64_t>(bytes) : shell::fileSize32(path);
    QString size = QString::number(sizeBytes / 1024u) + QStringLiteral(" KB");

    // The item data goes in together with the row, so no thread can find the row without its ids.
    // If the insertion fails, the table entries stay behind unused and the ids of other rows
    // remain valid.
    int row = InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount(), track > 0 ? label : filename, 0, 0,
                         info.iIcon, folderId);
    if (row < 0)
        return false;
    SetItemText(row, ColumnStats, QString::fromUtf16(item_state::kConvert));
    SetItemText(row, ColumnSize, size);
    SetItemText(row, ColumnType, parts.ext);
    SetItemText(row, ColumnFolder, folder);
    return true;
}

// Gives 0 when the row cannot be read, which callers then treat as a row with no folder and no
// track.
LPARAM CConvertList::ItemDataOf(int row) const
{
    LVITEMW item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return GetItem(&item) ? item.lParam : 0;
}

QString CConvertList::AddedFolderOf(int row) const
{
    const qsizetype folderId = static_cast<qsizetype>(ItemDataOf(row) & 0xFFFFFFFF);
    if (folderId <= 0)
        return {};
    const std::lock_guard lock(m_foldersLock);
    return folderId <= m_addedFolders.size() ? m_addedFolders.at(folderId - 1) : QString();
}

QString CConvertList::SourceNameOf(int row) const
{
    // A track row shows its label in the "Filename" column, so its file name has to come from
    // m_tracks; for a whole file the column's text is the name.
    const std::size_t trackId = static_cast<std::size_t>(ItemDataOf(row) >> 32);
    if (trackId > 0) {
        const std::lock_guard lock(m_foldersLock);
        if (trackId <= m_tracks.size())
            return m_tracks[trackId - 1].fileName;
    }
    return GetItemText(row, ColumnFilename);
}

qint64 CConvertList::TrackBytesOf(int row) const
{
    const std::size_t trackId = static_cast<std::size_t>(ItemDataOf(row) >> 32);
    const std::lock_guard lock(m_foldersLock);
    // Id 0 is ruled out first, because trackId is unsigned and 0 - 1 would wrap round to a huge
    // index.
    return trackId > 0 && trackId <= m_tracks.size() ? m_tracks[trackId - 1].bytes : -1;
}

int CConvertList::TrackOf(int row) const
{
    const std::size_t trackId = static_cast<std::size_t>(ItemDataOf(row) >> 32);
    const std::lock_guard lock(m_foldersLock);
    return trackId > 0 && trackId <= m_tracks.size() ? m_tracks[trackId - 1].track : 0;
}

void CConvertList::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = drawItem->hDC;
    CRect item(drawItem->rcItem);
    bool selected = drawItem->itemState & ODS_SELECTED;
    int row = static_cast<int>(drawItem->itemID);

    COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    CBrush brush(background);
    // The pen has the background's colour so that Rectangle leaves no visible outline. Both old
    // objects are selected back before brush and pen go out of scope, as a GDI object must not be
    // destroyed while a device context uses it.
    CPen pen(PS_SOLID, 1, background);
    CBrush* previousBrush = dc->SelectObject(&brush);
    CPen* previousPen = dc->SelectObject(&pen);
    dc->Rectangle(item);
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);

    if (drawItem->itemState & ODS_FOCUS)
        dc->DrawFocusRect(item);

    COLORREF systemText = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    int columns = GetHeaderCtrl()->GetItemCount();
    // Starts with no width at the row's left edge; each pass sets the right edge and then moves
    // the left one on. Widths of 200 and 100 give cells 0-200 and 200-300.
    CRect cell(item.left, item.top, item.left, item.bottom);
    for (int column = 0; column < columns; ++column) {
        int width = GetColumnWidth(column);
        cell.right = cell.left + width;

        LVCOLUMNW format;
        format.mask = LVCF_FMT;
        GetColumn(column, &format);
        // LVCFMT_LEFT is 0 and has no bit to test, so left is what remains when neither other bit
        // is set.
        UINT align = (format.fmt & LVCFMT_RIGHT) ? DT_RIGHT : (format.fmt & LVCFMT_CENTER) ? DT_CENTER : DT_LEFT;

        QString text = GetItemText(row, column);
        if (column == ColumnFilename) {
            LVITEMW image;
            image.mask = LVIF_IMAGE;
            image.iItem = row;
            GetItem(&image);
            ImageList_Draw(GetImageList(LVSIL_SMALL), image.iImage, dc, cell.left, cell.top, ILD_NORMAL);
            dc->SetTextColor(systemText);
            // A copy is indented past the icon, because cell.left must stay the column's true edge
            // for the step to the next column.
            CRect textArea = cell;
            textArea.left += kIconRoom;
            dc->DrawText(text, textArea, align);
        } else if (column == ColumnStats) {
            // A state with its own colour keeps it on a selected row too; only the other texts
            // switch to the highlight colour.
            dc->SetTextColor(item_state::textColour(text, systemText));
            dc->DrawText(text, cell, align);
        } else {
            dc->SetTextColor(systemText);
            dc->DrawText(text, cell, align);
        }
        cell.left += width;
    }
}
