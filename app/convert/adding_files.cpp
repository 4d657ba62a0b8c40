// Add File(s) and Add Folder: the dialogs, and rows for the files chosen.

#include "app/convert/convert_frame.h"
#include "engine/adding/file_dialog_selection.h"
#include "engine/adding/folder_search.h"
#include "engine/adding/sheet_rows.h"
#include "platform/shell/directory.h"
#include "platform/shell/file_dialogs.h"
#include "platform/ui/controlbars.h"
#include "resources/resource.h"

#include <QStatusBar>

#include <optional>
#include <string>

namespace {

constexpr char16_t kMediaFilter[] = u"Any media file(s)(*.*)|*.*||";
constexpr char16_t kFolderBrowserTitle[] = u"Please choose a folder:";

} // namespace

void CConvertFrame::OnAddFiles()
{
    const shell::OpenFileRequest request{widget(), QString::fromUtf16(kMediaFilter), OFN_ALLOWMULTISELECT};
    // The selection is as long as the files chosen need: no fixed buffer leaves a large one out.
    const std::optional<std::u16string> selection = shell::getOpenFileName(request);
    if (!selection)
        return;
    showPathsLeftOut(addFileRows(SelectedFilePaths(SplitFileDialogSelection(*selection))));
}

void CConvertFrame::OnAddFolder()
{
    const std::optional<QUrl> chosen = shell::browseForFolder(widget(), QString::fromUtf16(kFolderBrowserTitle));
    if (!chosen)
        return;
    // An item with no file-system path (a virtual folder) gives an empty folder: nothing to search.
    const QString folder = FolderToSearch(chosen->isLocalFile() ? chosen->toLocalFile() : QString());
    if (folder.isEmpty())
        return;
    if (!shell::fitsPathLimit(folder)) {
        showPathsLeftOut(1);
        return;
    }
    startFolderSearch({folder});
}

int CConvertFrame::addFileRows(const QStringList& paths)
{
    int tooLong = 0;
    for (const QString& path : paths) {
        if (!shell::fitsPathLimit(path))
            ++tooLong;
        else
            addRowsOf(path);
    }
    return tooLong;
}

void CConvertFrame::addRowsOf(const QString& path, const QString& addedFolder)
{
    for (const AddedRow& row : RowsOfAddedFile(path))
        m_wndView.m_list.AddFileRow(row.path, addedFolder, row.track, row.label, row.bytes);
}

void CConvertFrame::showPathsLeftOut(int count, int unreadable)
{
    if (count <= 0 && unreadable <= 0)
        return;
    if (auto* bar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)); bar && bar->statusBar())
        bar->statusBar()->showMessage(PathsLeftOutMessage(count, unreadable));
}

bool CConvertFrame::isAddingEnabled()
{
    CCmdUI state;
    state.m_nID = ID_ADD_FILES;
    state.DoUpdate(this, TRUE);
    return state.m_bEnabled;
}
