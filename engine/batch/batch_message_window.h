#pragma once
// BatchMessageWindow: a message-only window that passes a batch's four messages (decode event and
// progress, encode progress and end) to its driver. For hosts without a main frame (wavory-convert);
// the main frame's own handlers do the same.

#include "engine/batch/batch_driver.h"
#include "platform/ui/messagewindow.h"

#include <functional>

class BatchMessageWindow final : public ui::MessageWindow {
public:
    // [GUI thread] Creates the window and names it as driver's message window; driver must outlive
    // it. The window dies with the object: later messages change nothing.
    explicit BatchMessageWindow(BatchDriver& driver);

    static const ui::MessageMap& messageMap();

    // [GUI thread] Each message, then its handler.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

private:
    LRESULT OnDecodeEvent(WPARAM wParam, LPARAM lParam) { return m_driver.OnDecodeEvent(wParam, lParam); }
    LRESULT OnDecodeProgress(WPARAM wParam, LPARAM lParam) { return m_driver.OnDecodeProgress(wParam, lParam); }
    LRESULT OnEncodeProgress(WPARAM wParam, LPARAM lParam) { return m_driver.OnEncodeProgress(wParam, lParam); }
    LRESULT OnEncodeDone(WPARAM wParam, LPARAM lParam) { return m_driver.OnEncodeDone(wParam, lParam); }

    friend struct BatchTestAccess;
    friend class BatchPool;
    BatchDriver& m_driver;
    // Tests watch the messages: told before (after false) and after each one is handled.
    std::function<void(UINT msg, WPARAM wParam, LPARAM lParam, bool after)> m_observer;
};
