// Adding files' rows of the main frame's message map.

#include "app/convert/adding_messages.h"
#include "app/convert/convert_frame.h"
#include "resources/resource.h"

ui::MessageMapSection CConvertFrame::addingEntries()
{
    return {
        ui::onCommand(ID_ADD_FILES, &CConvertFrame::OnAddFiles),
        ui::onCommand(ID_ADD_FOLDER, &CConvertFrame::OnAddFolder),
        ui::onMessage(WM_ADD_FOUND_FILES, &CConvertFrame::OnAddFoundFiles),
        // The frame's close: waits (without blocking) for a running folder search.
        ui::onMessage(WM_CLOSE, &CConvertFrame::OnClose),
    };
}
