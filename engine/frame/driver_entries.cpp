// The conversion driver's rows of the main frame's message map.

#include "engine/frame/convert_frame.h"
#include "engine/frame/window_messages.h"
#include "resources/resource.h"

ui::MessageMapSection CConvertFrame::driverEntries()
{
    return {
        ui::onUpdateCommandUI(ID_ADD_FILES, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_ADD_FOLDER, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_CLEAR, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_SET_STATS, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_BEGIN_CONVERT, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_STOP_CONVERT, &CConvertFrame::OnUpdateStopConvert),
        // To come with the driver: ui::onCommand(ID_BEGIN_CONVERT, &CConvertFrame::OnBeginConvert),
        // ID_STOP_CONVERT -> OnStopConvert, WM_DECODE_EVENT -> OnDecodeEvent,
        // WM_DECODE_PROGRESS -> OnDecodeProgress, WM_ENCODE_DONE -> OnEncodeDone.
    };
}
