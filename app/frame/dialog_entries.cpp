// The small commands' and dialogs' rows of the main frame's message map.

#include "app/frame/main_frame.h"
#include "resources/resource.h"

ui::MessageMapSection CMainFrame::dialogEntries()
{
    return {
        // To come with the dialogs: ID_OPTIONS -> OnOptions, ID_SET_STATS -> OnSetStats,
        // ID_SELECT_ALL -> OnSelectAll, ID_CLEAR -> OnClear, ID_VISIT_MAKER -> OnVisitMaker,
        // ID_VISIT_SECOND_SITE -> OnVisitSecondSite, ID_FIND_UPDATES -> OnFindUpdates.
    };
}
