#pragma once
// CConvertFrame: the engine's part of the main frame. It holds the conversion list's window, the
// batch state and the folder-search state, and the handlers that run batches and add files. The
// application's CMainFrame derives from it and adds the bars, the timer and the dialogs.
//
// Its message map is put together from sections, each defined beside its handlers:
//   driverEntries()  engine/frame/driver_entries.cpp   Begin/Stop Convert, decode and encode messages
//   addingEntries()  engine/frame/adding_entries.cpp   Add File(s), Add Folder
// A new handler is one line in its section (ui::onCommand / ui::onMessage / ui::onUpdateCommandUI).

#include "engine/list/child_view.h"
#include "platform/ui/framewnd.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

struct IAudioEncoder;

class CConvertFrame : public CFrameWnd {
public:
    CConvertFrame();
    ~CConvertFrame() override;

    // Folder search (adding files).
    QString m_folderToSearch;
    // The running folder search, null when none; the search thread clears it as its last act.
    std::atomic<QThread*> m_searchThread{nullptr};

    // Batch state (conversion driver). GUI thread only, except as the encode worker's rules say.
    // The decode graph joins here as `DecodeGraph m_graph;` once decode/ has landed: created in the
    // constructor (a graph manager that cannot be created must not stop start-up: every row then
    // ends "failed"), emptied with Clear and released in the destructor.
    IAudioEncoder* m_encoder = nullptr;
    QString m_wavPath;
    std::int32_t m_currentItem = 0;
    std::uint32_t m_bytesCopied = 0;
    bool m_converting = false;
    bool m_stopRequested = false;

    // The client window; it holds the conversion list.
    CChildView m_wndView;

    // [GUI thread] The commands that change the list or start a batch: only while neither a batch
    // nor a folder search runs.
    void OnUpdateBatchCommand(CCmdUI* cmdUI);
    // [GUI thread] Stop Convert: exactly while a batch runs.
    void OnUpdateStopConvert(CCmdUI* cmdUI);

    static const ui::MessageMap& messageMap();

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

    static ui::MessageMapSection driverEntries();
    static ui::MessageMapSection addingEntries();
};
