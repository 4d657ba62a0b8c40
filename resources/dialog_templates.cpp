/*
 * Describes the program's dialogs as data and hands them to the dialog registry. Each builder
 * returns one template: its number, title, size, font, style and a list of control rows, where a
 * row holds id, class, text, x, y, width, height and style flags. The order of the rows matters,
 * since it gives the tab order, ties a label to the input after it and bounds the radio groups.
 * registerWavoryDialogs runs the builders once at start-up, and a dialog's own code later finds
 * its controls by the ids used here.
 */
#include "resources/dialog_templates.h"

#include "platform/ui/dialog_template.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wnd.h"
#include "resources/wavory_resources.h"

namespace {

using ui::ControlClass;

// Shared by the templates below, so a change here alters each dialog. DS_SETFONT makes the font
// name and size in a template count, and WS_SYSMENU with WS_CAPTION gives the close box.
constexpr DWORD kModalDialog = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// A logical name that Windows maps to an installed font. Control sizes were laid out for it at 8
// points, so another font or size can cut off texts.
const QString kFont = QStringLiteral("MS Shell Dlg");

ui::DialogTemplate aboutBox()
{
    return {IDD_ABOUTBOX,
            QStringLiteral("About Wavory"),
            183,
            83,
            kFont,
            8,
            kModalDialog,
            {
                {IDC_STATIC, ControlClass::Static, QString::number(IDR_MAINFRAME), 7, 7, 21, 20, SS_ICON},
                {IDC_STATIC, ControlClass::Static, QStringLiteral("Wavory Version ") + wavoryVersion(), 40, 10, 119, 8,
                 SS_LEFT | SS_NOPREFIX},
                {IDC_STATIC, ControlClass::Static,
                 QStringLiteral("Copyright (C) 2007 Quorvane Technology\nAll rights reserved."), 40, 21, 136, 18,
                 SS_LEFT},
                {IDOK, ControlClass::Button, QStringLiteral("OK"), 126, 60, 50, 16,
                 BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
            }};
}

// WS_GROUP on the first radio button opens the group and WS_GROUP on OK closes it; without the
// second, the push buttons would belong to the radio group too. Neither choice is checked by the
// template, so the dialog's code has to set one. The ids run against the order on screen (1001
// first, then 1000), which matters to code that names the pair as a range from lowest to highest.
ui::DialogTemplate setStats()
{
    return {IDD_SETSTATS,
            QStringLiteral("Set stats for selected files"),
            146,
            70,
            kFont,
            8,
            kModalDialog,
            {
                {IDC_CONVERT, ControlClass::Button, QStringLiteral("&Convert selected files"), 21, 14, 85, 10,
                 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
                {IDC_DONT_CONVERT, ControlClass::Button, QStringLiteral("&Don't convert selected files"), 21, 30, 103,
                 10, BS_AUTORADIOBUTTON},
                {IDOK, ControlClass::Button, QStringLiteral("OK"), 20, 49, 50, 14,
                 BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {IDCANCEL, ControlClass::Button, QStringLiteral("Cancel"), 74, 49, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
            }};
}

// The encoder label stands directly before its combo box because an access key on a static text
// moves the focus to the next control that can take it; a row put between them would catch Alt+E.
// The combo's height of 123 includes its open list, which is why 113 + 123 = 236 may exceed the
// dialog's 211. CBS_SORT orders the entries by text, so an entry's position need not be the order
// in which it was added.
ui::DialogTemplate options()
{
    return {IDD_OPTIONS,
            QStringLiteral("Options"),
            267,
            211,
            kFont,
            8,
            kModalDialog,
            {
                // Tab reaches the radio group by its first button, the arrow keys move within it.
                {IDC_SAME_AS_SOURCE, ControlClass::Button, QStringLiteral("S&ame as source file"), 20, 22, 77, 10,
                 BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
                {IDC_SPECIAL_FOLDER, ControlClass::Button, QStringLiteral("&Put to the special folder below:"), 20, 38,
                 115, 10, BS_AUTORADIOBUTTON},
                {IDC_FOLDER, ControlClass::Edit, QString(), 29, 53, 198, 12,
                 WS_BORDER | WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL},
                {IDC_BROWSE_FOLDER, ControlClass::Button, QStringLiteral("?"), 230, 52, 17, 14,
                 BS_PUSHBUTTON | WS_TABSTOP},
                {IDC_KEEP_FOLDERS, ControlClass::Button, QStringLiteral("&Keep the folder structure of added folders"),
                 29, 67, 160, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
                {IDOK, ControlClass::Button, QStringLiteral("OK"), 82, 190, 50, 14,
                 BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
                {IDCANCEL, ControlClass::Button, QStringLiteral("Cancel"), 135, 190, 50, 14,
                 BS_PUSHBUTTON | WS_TABSTOP},
                {IDC_STATIC, ControlClass::Button, QStringLiteral("Default Output Folder:"), 7, 7, 253, 72,
                 BS_GROUPBOX},
                {IDC_STATIC, ControlClass::Button, QStringLiteral("Encoder Options:"), 7, 82, 253, 102, BS_GROUPBOX},
                {IDC_STATIC, ControlClass::Static, QStringLiteral("Please select an output &encoder:"), 20, 100, 106, 8,
                 SS_LEFT},
                {IDC_ENCODER, ControlClass::ComboBox, QString(), 20, 113, 225, 123,
                 CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
                {IDC_ENCODER_SETUP, ControlClass::Button, QStringLiteral("&Setup"), 195, 131, 50, 14,
                 BS_PUSHBUTTON | WS_TABSTOP},
                {IDC_DELETE_WAV, ControlClass::Button, QStringLiteral("&Delete .WAV file after encode"), 21, 132, 111,
                 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
                {IDC_COPY_TAGS, ControlClass::Button, QStringLiteral("&Copy tags and cover art"), 21, 148, 111, 10,
                 BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
            }};
}

// A page of the Options dialog beside template 131: the settings added since, each a row here.
ui::DialogTemplate optionsMore()
{
    // Same size as template 131, and without OK or Cancel, which only that template has. The
    // access letters here (n, r, b, h, t, f, x, g) repeat none of those used there (a, p, k, e, s,
    // d, c); keep them apart when adding a row. These combo boxes lack CBS_SORT, so their entries
    // stay in the order they are filled in, as a list that must start with "Keep" needs. The name
    // example has SS_NOPREFIX so that an '&' in a file name is shown instead of underlining the
    // next letter.
    return {IDD_OPTIONS_MORE,
            QStringLiteral("More"),
            267,
            211,
            kFont,
            8,
            kModalDialog,
            {
                {IDC_STATIC, ControlClass::Static, QStringLiteral("Co&nvert"), 20, 22, 30, 8, SS_LEFT},
                {IDC_FILES_AT_ONCE, ControlClass::ComboBox, QString(), 52, 20, 36, 120,
                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
                {IDC_STATIC, ControlClass::Static, QStringLiteral("files at once"), 92, 22, 80, 8, SS_LEFT},
                {IDC_STATIC, ControlClass::Static, QStringLiteral("Sample &rate"), 20, 44, 60, 8, SS_LEFT},
                {IDC_SAMPLE_RATE, ControlClass::ComboBox, QString(), 84, 42, 60, 120,
                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
                {IDC_STATIC, ControlClass::Static, QStringLiteral("&Bits per sample"), 20, 62, 60, 8, SS_LEFT},
                {IDC_BITS_PER_SAMPLE, ControlClass::ComboBox, QString(), 84, 60, 60, 120,
                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
                {IDC_STATIC, ControlClass::Static, QStringLiteral("C&hannels"), 20, 80, 60, 8, SS_LEFT},
                {IDC_CHANNELS, ControlClass::ComboBox, QString(), 84, 78, 60, 120,
                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
                {IDC_STATIC, ControlClass::Static, QStringLiteral("Name files from &tags:"), 20, 92, 120, 8, SS_LEFT},
                {IDC_NAME_PATTERN, ControlClass::Edit, QString(), 20, 101, 225, 12,
                 WS_BORDER | WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL},
                {IDC_NAME_EXAMPLE, ControlClass::Static, QString(), 20, 115, 225, 8, SS_LEFT | SS_NOPREFIX},
                {IDC_SAFE_NAMES, ControlClass::Button,
                 QStringLiteral("Always make names safe for &FAT, exFAT and NTFS"), 20, 126, 200, 10,
                 BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
                {IDC_STATIC, ControlClass::Static, QStringLiteral("If the output e&xists"), 20, 140, 76, 8, SS_LEFT},
                {IDC_EXISTING_OUTPUT, ControlClass::ComboBox, QString(), 100, 138, 90, 120,
                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
                {IDC_STATIC, ControlClass::Static, QStringLiteral("Replay&Gain"), 20, 153, 76, 8, SS_LEFT},
                {IDC_REPLAY_GAIN, ControlClass::ComboBox, QString(), 100, 151, 90, 120,
                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP},
            }};
}

// Has no control rows, so there is no button to close it with; the close box from kModalDialog
// serves for that.
ui::DialogTemplate advertisement()
{
    // The size stands until the picture is loaded; then the client area takes the picture's.
    return {IDD_ADVERT,   QStringLiteral("Visit Quorvane Technology for more useful products ..."),
            350,          239,
            kFont,        8,
            kModalDialog, {}};
}

} // namespace

// A template built above takes effect only if it is listed here. Computed text, such as the
// version in the About box, is fixed at this call. The order is free, as no template refers to
// another.
void registerWavoryDialogs()
{
    ui::registerDialog(aboutBox());
    ui::registerDialog(setStats());
    ui::registerDialog(options());
    ui::registerDialog(optionsMore());
    ui::registerDialog(advertisement());
}
