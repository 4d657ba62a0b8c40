// Files and folders dropped onto the list from the desktop's file manager, or named on the
// program's command line: added as Add File(s) and Add Folder would add them; drops are refused
// while those commands are disabled.

#include "app/convert/convert_frame.h"
#include "engine/adding/dropped_items.h"
#include "platform/shell/directory.h"
#include "platform/ui/controlbars.h"

#include <QDragMoveEvent>
#include <QFileInfo>
#include <QDropEvent>
#include <QMimeData>

class ListDropTarget final : public QObject {
public:
    ListDropTarget(CConvertFrame* frame, QObject* parent) : QObject(parent), m_frame(frame) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasUrls() && m_frame->acceptsDrop())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasUrls() || !m_frame->acceptsDrop()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            m_frame->dropItems(drop->mimeData()->urls());
            return true;
        }
        default:
            return false;
        }
    }

private:
    CConvertFrame* m_frame;
};

void CConvertFrame::childWindowCreated(CWnd* child)
{
    CFrameWnd::childWindowCreated(child);
    // The status bar shows the reason of the row made current; the watch goes with the bar.
    if (auto* bar = dynamic_cast<CStatusBar*>(child); bar && bar->widget())
        m_wndView.m_list.watchCurrentRow(bar->widget(), [this](int row) { showRowReason(row); });
    if (child != &m_wndView || !child->widget())
        return;
    // The list inside takes no drops itself, so drops over it reach the client window.
    child->widget()->setAcceptDrops(true);
    m_dropTarget = new ListDropTarget(this, child->widget());
    child->widget()->installEventFilter(m_dropTarget);
}

void CConvertFrame::dropItems(const QList<QUrl>& urls)
{
    const DroppedItems items = SortDroppedUrls(urls);
    int tooLong = addFileRows(items.files);
    QStringList folders;
    for (const QString& folder : items.folders) {
        if (shell::fitsPathLimit(folder))
            folders.append(folder);
        else
            ++tooLong;
    }
    if (folders.isEmpty())
        showPathsLeftOut(tooLong);
    else
        startFolderSearch(folders, tooLong);
}

void CConvertFrame::addNamedPaths(const QStringList& paths)
{
    // A path named on a command line is relative to the program's working folder.
    QList<QUrl> urls;
    for (const QString& path : paths)
        if (!path.isEmpty())
            urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    dropItems(urls);
}
