// The folder search of Add Folder on its own thread, and closing the frame while it runs.

#include "app/convert/adding_messages.h"
#include "app/convert/convert_frame.h"
#include "engine/adding/folder_search.h"

#include <QElapsedTimer>

namespace {

// How long one WM_ADD_FOUND_FILES may keep the GUI thread (rows go in as fast as the list takes
// them while a repaint and input still get through between two messages), and how long the search
// thread reads sheets and images before it hands their rows over.
constexpr qint64 kRowsBudgetNs = 15'000'000;

} // namespace

void CConvertFrame::startFolderSearch(const QStringList& folders, int alreadyLeftOut)
{
    m_folderToSearch = folders.front();
    m_moreFoldersToSearch = folders.mid(1);
    m_stopSearch = false;
    m_searchPathsTooLong = alreadyLeftOut;
    m_searchFoldersUnreadable = 0;
    m_searchOutputFolders.clear();
    for (const QString& folder : folders)
        m_searchOutputFolders.push_back(m_settings.OutputFolderFor(folder));
    QThread* thread = QThread::create(&CConvertFrame::FolderSearchThread, this);
    // finished arrives on this thread after the procedure has returned: from then on the search
    // touches nothing of the frame. The search counts as running until then, so no second one can
    // start before this one's count is shown.
    QObject::connect(thread, &QThread::finished, widget(), [this] { folderSearchEnded(); });
    m_searchThread = thread;
    thread->start();
}

UINT CConvertFrame::FolderSearchThread(CConvertFrame* frame)
{
    QStringList folders{frame->m_folderToSearch};
    folders += frame->m_moreFoldersToSearch;
    const FolderSearchOutcome outcome =
        SearchFoldersForFiles(folders, frame->m_stopSearch, frame->m_searchOutputFolders);
    frame->m_searchPathsTooLong += outcome.pathsTooLong;
    frame->m_searchFoldersUnreadable += outcome.foldersUnreadable;
    // Sheets and images are opened here, a slice at a time, and the GUI thread only appends the
    // slice's rows: one row at a time would cost a round trip between the threads for every list
    // operation, and a whole tree's rows at once would show none until every image was read.
    const HWND frameWindow = frame->GetSafeHwnd();
    std::vector<FoundRow> slice;
    qsizetype nextFile = 0;
    while (nextFile < outcome.files.size() && !frame->m_stopSearch.load()) {
        slice.clear();
        nextFile = AppendFoundRows(outcome, nextFile, kRowsBudgetNs, frame->m_stopSearch, slice);
        qsizetype next = 0;
        while (next < static_cast<qsizetype>(slice.size()) && !frame->m_stopSearch.load()) {
            next = ::SendMessage(frameWindow, WM_ADD_FOUND_FILES, reinterpret_cast<WPARAM>(&slice), next);
            if (next == 0)
                return 0;
        }
    }
    return 0;
}

LRESULT CConvertFrame::OnAddFoundFiles(WPARAM wParam, LPARAM lParam)
{
    if (m_stopSearch.load())
        return 0;
    const std::vector<FoundRow>& rows = *reinterpret_cast<const std::vector<FoundRow>*>(wParam);
    if (lParam < 0 || lParam >= static_cast<LPARAM>(rows.size()))
        return 0;
    QElapsedTimer clock;
    clock.start();
    qsizetype next = lParam;
    do {
        const FoundRow& found = rows[static_cast<std::size_t>(next)];
        m_wndView.m_list.AddFileRow(found.row.path, found.addedFolder, found.row.track, found.row.label,
                                    found.row.bytes);
        ++next;
    } while (next < static_cast<qsizetype>(rows.size()) && clock.nsecsElapsed() < kRowsBudgetNs);
    return next;
}

void CConvertFrame::folderSearchEnded()
{
    if (QThread* ended = m_searchThread.exchange(nullptr))
        ended->deleteLater();
    showPathsLeftOut(m_searchPathsTooLong.load(), m_searchFoldersUnreadable.load());
    if (m_closeWhenSearchEnds && !m_searchThread.load()) {
        m_closeWhenSearchEnds = false;
        PostMessage(WM_CLOSE);
    }
}

LRESULT CConvertFrame::OnClose(WPARAM wParam, LPARAM lParam)
{
    if (isWorkRunning() && !m_closeConfirmed) {
        if (!ConfirmStopForClose())
            return 0;
        m_closeConfirmed = true;
    }
    // The batch's part: the end of a running encode worker posts WM_CLOSE again.
    const bool batchEnded = m_batch.StopForClose();
    if (!batchEnded)
        m_closeWhenWorkerEnds = true;
    if (m_searchThread.load()) {
        m_stopSearch = true;
        m_closeWhenSearchEnds = true;
        return 0;
    }
    if (!batchEnded)
        return 0;
    windowClosing();
    return DefWindowProc(WM_CLOSE, wParam, lParam);
}
