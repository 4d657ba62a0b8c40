/*
 * Routes the batch messages that reach a message-only window to the driver bound at construction,
 * and calls an optional observer on either side of the handling.
 */
#include "engine/batch/batch_message_window.h"

#include "engine/batch/batch_messages.h"

BatchMessageWindow::BatchMessageWindow(BatchDriver& driver) : m_driver(driver)
{
    m_driver.SetMessageWindow(CreateMessageWindow());
}

const ui::MessageMap& BatchMessageWindow::messageMap()
{
    static const ui::MessageMap map(&ui::MessageWindow::messageMap(),
                                    {
                                        ui::onMessage(WM_DECODE_EVENT, &BatchMessageWindow::OnDecodeEvent),
                                        ui::onMessage(WM_DECODE_PROGRESS, &BatchMessageWindow::OnDecodeProgress),
                                        ui::onMessage(WM_ENCODE_PROGRESS, &BatchMessageWindow::OnEncodeProgress),
                                        ui::onMessage(WM_ENCODE_DONE, &BatchMessageWindow::OnEncodeDone),
                                    });
    return map;
}

LRESULT BatchMessageWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A copy: the observer may replace itself.
    if (const auto observer = m_observer)
        observer(msg, wParam, lParam, false);
    const LRESULT result = ui::MessageWindow::WindowProc(msg, wParam, lParam);
    // Read afresh rather than reusing the copy from before: the observer or the handler may have
    // replaced or cleared it meanwhile, and whichever is set now hears the end.
    if (const auto observer = m_observer)
        observer(msg, wParam, lParam, true);
    return result;
}
