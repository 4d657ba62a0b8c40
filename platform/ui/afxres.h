/*
 * Defines fixed numbers shared by command tables, control bars and string lookups.
 */
#pragma once
// The framework's own command and window numbers.

#include "platform/types/basic_types.h"

// Zero is a marker, not a command: a gap in a toolbar layout, and the message pane in a status
// bar's indicators.
inline constexpr UINT ID_SEPARATOR = 0;
inline constexpr UINT ID_APP_ABOUT = 0xE140;        // 57664
inline constexpr UINT ID_APP_EXIT = 0xE141;         // 57665
inline constexpr UINT ID_HELP_INDEX = 0xE142;       // 57666
inline constexpr UINT ID_HELP_FINDER = 0xE143;      // 57667
inline constexpr UINT ID_HELP_USING = 0xE144;       // 57668
inline constexpr UINT ID_CONTEXT_HELP = 0xE145;     // 57669
inline constexpr UINT ID_HELP = 0xE146;             // 57670
inline constexpr UINT ID_DEFAULT_HELP = 0xE147;     // 57671
inline constexpr UINT ID_VIEW_TOOLBAR = 0xE800;     // 59392
inline constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;  // 59393

// The bar window ids equal the ID_VIEW_TOOLBAR and ID_VIEW_STATUS_BAR commands, and match the
// default ids in controlbars.h.
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

inline constexpr UINT AFX_IDS_APP_TITLE = 0xE000;    // 57344
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;  // 57345

inline constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
