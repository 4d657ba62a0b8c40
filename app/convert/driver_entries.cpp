// The conversion driver's rows of the main frame's message map.

#include "app/convert/convert_frame.h"
#include "engine/batch/batch_messages.h"
#include "resources/resource.h"

// Routes the batch's commands and worker messages to frame handlers, and holds the enabling rules
// for the adding commands too, though addingEntries() binds those commands themselves.
ui::MessageMapSection CConvertFrame::driverEntries()
{
    // Five commands share one update handler, so they go grey together. The ID_ADD_FILES row also
    // decides drops: isAddingEnabled() runs that update and acceptsDrop() returns its answer.
    return {
        ui::onCommand(ID_BEGIN_CONVERT, &CConvertFrame::OnBeginConvert),
        ui::onCommand(ID_STOP_CONVERT, &CConvertFrame::OnStopConvert),
        ui::onUpdateCommandUI(ID_ADD_FILES, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_ADD_FOLDER, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_CLEAR, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_SET_STATS, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_BEGIN_CONVERT, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_STOP_CONVERT, &CConvertFrame::OnUpdateStopConvert),
        ui::onMessage(WM_DECODE_EVENT, &CConvertFrame::OnDecodeEvent),
        ui::onMessage(WM_DECODE_PROGRESS, &CConvertFrame::OnDecodeProgress),
        ui::onMessage(WM_ENCODE_PROGRESS, &CConvertFrame::OnEncodeProgress),
        ui::onMessage(WM_ENCODE_DONE, &CConvertFrame::OnEncodeDone),
    };
}
