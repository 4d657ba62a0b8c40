#include "app/list/convert_list.h"

#include "platform/shell/directory.h"
#include "platform/shell/file_info.h"
#include "platform/shell/path.h"

bool CConvertList::AddFileRow(const QString& path, const QString& addedFolder)
{
    if (!shell::fitsPathLimit(path))
        return false;
    LPARAM folderId = 0;
    if (!addedFolder.isEmpty()) {
        const std::lock_guard lock(m_foldersLock);
        qsizetype at = m_addedFolders.lastIndexOf(addedFolder);
        if (at < 0) {
            m_addedFolders.append(addedFolder);
            at = m_addedFolders.size() - 1;
        }
        folderId = static_cast<LPARAM>(at + 1);
    }
    std::u16string widePath = path.toStdU16String();
    SHFILEINFOW info;
    SHGetFileInfoW(widePath.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON);

    shell::PathParts parts = shell::splitPath(path);
    QString folder = shell::makePath(parts.drive, parts.dir, {}, {});
    QString filename = shell::makePath({}, {}, parts.fname, parts.ext);
    QString size = QString::number(shell::fileSize32(path) / 1024u) + QStringLiteral(" KB");

    int row = InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, GetItemCount(), filename, 0, 0, info.iIcon, folderId);
    if (row < 0)
        return false;
    SetItemText(row, ColumnStats, QString::fromUtf16(item_state::kConvert));
    SetItemText(row, ColumnSize, size);
    SetItemText(row, ColumnType, parts.ext);
    SetItemText(row, ColumnFolder, folder);
    return true;
}

QString CConvertList::AddedFolderOf(int row) const
{
    LVITEMW item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!GetItem(&item) || item.lParam <= 0)
        return {};
    const std::lock_guard lock(m_foldersLock);
    return item.lParam <= m_addedFolders.size() ? m_addedFolders.at(item.lParam - 1) : QString();
}

void CConvertList::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = drawItem->hDC;
    CRect item(drawItem->rcItem);
    bool selected = drawItem->itemState & ODS_SELECTED;
    int row = static_cast<int>(drawItem->itemID);

    COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    CBrush brush(background);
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
    CRect cell(item.left, item.top, item.left, item.bottom);
    for (int column = 0; column < columns; ++column) {
        int width = GetColumnWidth(column);
        cell.right = cell.left + width;

        LVCOLUMNW format;
        format.mask = LVCF_FMT;
        GetColumn(column, &format);
        UINT align = (format.fmt & LVCFMT_RIGHT) ? DT_RIGHT : (format.fmt & LVCFMT_CENTER) ? DT_CENTER : DT_LEFT;

        QString text = GetItemText(row, column);
        if (column == ColumnFilename) {
            LVITEMW image;
            image.mask = LVIF_IMAGE;
            image.iItem = row;
            GetItem(&image);
            ImageList_Draw(GetImageList(LVSIL_SMALL), image.iImage, dc, cell.left, cell.top, ILD_NORMAL);
            dc->SetTextColor(systemText);
            CRect textArea = cell;
            textArea.left += kIconRoom;
            dc->DrawText(text, textArea, align);
        } else if (column == ColumnStats) {
            dc->SetTextColor(item_state::textColour(text, systemText));
            dc->DrawText(text, cell, align);
        } else {
            dc->SetTextColor(systemText);
            dc->DrawText(text, cell, align);
        }
        cell.left += width;
    }
}
