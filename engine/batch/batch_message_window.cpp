/*
 * Construction gives the new window's handle to the driver; from then on the map routes each batch
 * message to a handler that calls back into that same driver.
 */
#include "engine/batch/batch_message_window.h"

#include "engine/batch/batch_messages.h"

BatchMessageWindow::BatchMessageWindow(BatchDriver& driver) : m_driver(driver)
{
    m_driver.SetMessageWindow(CreateMessageWindow());
}

const ui::MessageMap& BatchMessageWindow::messageMap()
{
    // Static, so the first call builds the one map that every later call returns.
    static const ui::MessageMap map(&ui::MessageWindow::messageMap(), {
        ui::onMessage(WM_DECODE_EVENT, &BatchMessageWindow::OnDecodeEvent),
        ui::onMessage(WM_DECODE_PROGRESS, &BatchMessageWindow::OnDecodeProgress),
        ui::onMessage(WM_ENCODE_PROGRESS, &BatchMessageWindow::OnEncodeProgress),
        ui::onMessage(WM_ENCODE_DONE, &BatchMessageWindow::OnEncodeDone),
    });
    return map;
}
