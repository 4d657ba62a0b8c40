#pragma once
// Resource and command numbers of the main program.

#include "platform/ui/afxres.h"

inline constexpr UINT IDR_MAINFRAME = 128; // menu, accelerators, title, icon, toolbar layout
inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDP_OLE_INIT_FAILED = 100; // string
inline constexpr UINT IDD_SETSTATS = 130;
inline constexpr UINT IDD_OPTIONS = 131;
inline constexpr UINT IDB_TOOLBAR = 132; // 168 x 24 strip of seven 24 x 24 images, magenta transparent
inline constexpr UINT IDD_ADVERT = 133;
// The Options dialog's second page, "More".
inline constexpr UINT IDD_OPTIONS_MORE = 136;
inline constexpr UINT IDB_ADVERT = 134;
inline constexpr UINT IDR_LIST_MENU = 135; // the list's right-click menu

inline constexpr UINT ID_ADD_FILES = 32771;
inline constexpr UINT ID_ADD_FOLDER = 32772;
inline constexpr UINT ID_OPTIONS = 32774;
inline constexpr UINT ID_BEGIN_CONVERT = 32775;
inline constexpr UINT ID_STOP_CONVERT = 32776;
inline constexpr UINT ID_SET_STATS = 32777;
inline constexpr UINT ID_CLEAR = 32778;
inline constexpr UINT ID_SELECT_ALL = 32786;
inline constexpr UINT ID_VISIT_MAKER = 32789;
inline constexpr UINT ID_VISIT_SECOND_SITE = 32790;
inline constexpr UINT ID_FIND_UPDATES = 32791;
inline constexpr UINT ID_OPEN_OUTPUT_FOLDER = 32792;
// Edit > Remove (Delete): the selected rows not being converted; Edit > Clear Finished.
inline constexpr UINT ID_REMOVE_ROWS = 32793;
inline constexpr UINT ID_CLEAR_FINISHED = 32794;
inline constexpr UINT ID_OPEN_ROW_FOLDER = 32795;

// The status bar's pane that shows the batch as a whole (its progress, then its summary).
inline constexpr UINT ID_INDICATOR_BATCH = 0xE720;
