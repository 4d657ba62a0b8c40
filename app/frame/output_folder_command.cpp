// Open Output Folder, and a double-click on a converted row: the folder that holds the output in
// the desktop's file manager.

#include "app/frame/main_frame.h"
#include "settings/app_settings.h"
#include "platform/shell/open_url.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/resources.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

void tellUser(HWND owner, const QString& text)
{
    const std::u16string caption = ui::loadString(AFX_IDS_APP_TITLE).toStdU16String();
    MessageBox(owner, text.toStdU16String().c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

} // namespace

void CMainFrame::OnOpenOutputFolder()
{
    openOutputFolder(m_wndView.m_list.GetNextItem(-1, LVNI_SELECTED));
}

void CMainFrame::openOutputFolder(int row)
{
    QString folder;
    if (row >= 0) {
        // Where the row's last batch wrote its output, else where it would go under the settings now.
        const QString written = RowOutputFile(row);
        folder = !written.isEmpty() && QFileInfo::exists(written) ? QFileInfo(written).absolutePath()
                                                                  : batch().OutputFolderOf(row);
    } else {
        std::u16string chosen;
        GetOutputFolder(chosen);
        folder = QString::fromStdU16String(chosen);
    }
    if (!folder.isEmpty())
        folder = QDir::cleanPath(folder);
    if (folder.isEmpty()) {
        tellUser(GetSafeHwnd(), QStringLiteral("No output folder is chosen: each output goes beside its source "
                                               "file. Select a file to open the folder that holds its output."));
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        tellUser(GetSafeHwnd(), QStringLiteral("The folder %1 does not exist yet: nothing has been written there.").arg(folder));
        return;
    }
    shell::openUrl(QUrl::fromLocalFile(folder), widget(), [this, folder] {
        tellUser(GetSafeHwnd(), QStringLiteral("No program could open the folder %1.").arg(folder));
    });
}
