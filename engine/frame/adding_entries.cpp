// Adding files' rows of the main frame's message map.

#include "engine/frame/convert_frame.h"
#include "resources/resource.h"

ui::MessageMapSection CConvertFrame::addingEntries()
{
    return {
        // To come: ui::onCommand(ID_ADD_FILES, &CConvertFrame::OnAddFiles),
        //          ui::onCommand(ID_ADD_FOLDER, &CConvertFrame::OnAddFolder),
    };
}
