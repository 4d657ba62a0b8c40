// The batch's rows of the main frame's message map.

#include "app/convert/convert_frame.h"
#include "resources/resource.h"

// Binds the batch and row-removal commands to their handlers; messageMap() joins this section with
// addingEntries(), which holds the command handlers of ID_ADD_FILES and ID_ADD_FOLDER.
ui::MessageMapSection CConvertFrame::driverEntries()
{
    // Six commands share OnUpdateBatchCommand, so they are disabled together while a batch or
    // folder search runs. Drops follow too, since isAddingEnabled() queries ID_ADD_FILES.
    return {
        ui::onCommand(ID_BEGIN_CONVERT, &CConvertFrame::OnBeginConvert),
        ui::onCommand(ID_STOP_CONVERT, &CConvertFrame::OnStopConvert),
        ui::onUpdateCommandUI(ID_ADD_FILES, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_ADD_FOLDER, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_CLEAR, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_SET_STATS, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_BEGIN_CONVERT, &CConvertFrame::OnUpdateBatchCommand),
        ui::onUpdateCommandUI(ID_STOP_CONVERT, &CConvertFrame::OnUpdateStopConvert),
        ui::onCommand(ID_REMOVE_ROWS, &CConvertFrame::OnRemoveRows),
        ui::onCommand(ID_CLEAR_FINISHED, &CConvertFrame::OnClearFinished),
        ui::onUpdateCommandUI(ID_REMOVE_ROWS, &CConvertFrame::OnUpdateRemoveRows),
    };
}
