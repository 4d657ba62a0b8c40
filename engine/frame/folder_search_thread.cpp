// The folder search of Add Folder on its own thread, and closing the frame while it runs.

#include "engine/adding/folder_search.h"
#include "engine/frame/convert_frame.h"

void CConvertFrame::startFolderSearch(const QStringList& folders)
{
    m_folderToSearch = folders.front();
    m_moreFoldersToSearch = folders.mid(1);
    m_stopSearch = false;
    m_searchPathsTooLong = 0;
    QThread* thread = QThread::create(&CConvertFrame::FolderSearchThread, this);
    // finished arrives on this thread after the procedure has returned: from then on the search
    // touches nothing of the frame.
    QObject::connect(thread, &QThread::finished, widget(), [this] { folderSearchEnded(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_searchThread = thread;
    thread->start();
}

UINT CConvertFrame::FolderSearchThread(CConvertFrame* frame)
{
    QStringList folders{frame->m_folderToSearch};
    folders += frame->m_moreFoldersToSearch;
    const FolderSearchOutcome outcome = SearchFoldersForFiles(folders, frame->m_stopSearch);
    frame->m_searchPathsTooLong = outcome.pathsTooLong;
    for (const QString& path : outcome.files) {
        if (frame->m_stopSearch.load())
            break;
        frame->m_wndView.m_list.AddFileRow(path);
    }
    frame->m_searchThread = nullptr;
    return 0;
}

void CConvertFrame::folderSearchEnded()
{
    showPathsLeftOut(m_searchPathsTooLong.load());
    if (m_closeWhenSearchEnds && !m_searchThread.load()) {
        m_closeWhenSearchEnds = false;
        PostMessage(WM_CLOSE);
    }
}

LRESULT CConvertFrame::OnClose(WPARAM wParam, LPARAM lParam)
{
    if (m_searchThread.load()) {
        m_stopSearch = true;
        m_closeWhenSearchEnds = true;
        return 0;
    }
    return DefWindowProc(WM_CLOSE, wParam, lParam);
}
