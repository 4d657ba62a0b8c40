/*
 * Fills the user interface tables that windows later load by number: menus, accelerators, toolbar
 * layout, strings, image paths and, as the last step, the dialogs. A command id is the link
 * between them, since the same number stands in a menu entry, a toolbar button, an accelerator and
 * the string with its prompt. IDR_MAINFRAME is used once in each of several tables, which are
 * separate, so equal numbers do not clash across them. Registration has to be done before a window
 * asks for a resource, and the default image folder needs the Qt application object to exist.
 */
#include "resources/wavory_resources.h"

#include "platform/ui/resources.h"
#include "resources/dialog_templates.h"
#include "resources/resource.h"
#include "resources/web_addresses.h"

#include <QCoreApplication>
#include <QDir>

using ui::MenuItem;

// Starts from the executable's folder, not the current directory, so it does not matter where the
// program is started from. With the program in /opt/wavory/bin the result is
// /opt/wavory/share/wavory. cleanPath resolves the ".." in the text alone and does not look
// whether the folder exists.
QString wavoryShareDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/wavory"));
}

void registerWavoryResources(const QString& shareDir)
{
    // Only the image paths at the end depend on this folder; the other tables are built in.
    QString share = shareDir.isEmpty() ? wavoryShareDir() : shareDir;
    QString secondSiteDomain = QString::fromUtf16(kSecondSiteDomain);

    // The text after a tab is only shown; the key itself works through the accelerator table
    // below, so change both together. Access letters must differ within one popup: File uses a, d,
    // c, s, e, b, t, o, f and x.
    ui::registerMenu(IDR_MAINFRAME, {
        MenuItem::popup(QStringLiteral("&File"), {
            MenuItem::command(QStringLiteral("&Add File(s) ..."), ID_ADD_FILES),
            MenuItem::command(QStringLiteral("A&dd Folder ..."), ID_ADD_FOLDER),
            MenuItem::command(QStringLiteral("&Clear"), ID_CLEAR),
            MenuItem::command(QStringLiteral("&Select All\tCtrl+A"), ID_SELECT_ALL),
            MenuItem::separator(),
            MenuItem::command(QStringLiteral("S&et Stats"), ID_SET_STATS),
            MenuItem::separator(),
            MenuItem::command(QStringLiteral("&Begin Convert"), ID_BEGIN_CONVERT),
            MenuItem::command(QStringLiteral("S&top Convert"), ID_STOP_CONVERT),
            MenuItem::separator(),
            MenuItem::command(QStringLiteral("&Options"), ID_OPTIONS),
            MenuItem::command(QStringLiteral("Open Output &Folder"), ID_OPEN_OUTPUT_FOLDER),
            MenuItem::separator(),
            MenuItem::command(QStringLiteral("E&xit"), ID_APP_EXIT),
        }),
        MenuItem::popup(QStringLiteral("&Edit"), {
            MenuItem::command(QStringLiteral("&Remove\tDel"), ID_REMOVE_ROWS),
            MenuItem::command(QStringLiteral("Clear &Finished"), ID_CLEAR_FINISHED),
        }),
        MenuItem::popup(QStringLiteral("&View"), {
            MenuItem::command(QStringLiteral("&Tool Bar"), ID_VIEW_TOOLBAR),
            MenuItem::command(QStringLiteral("&Status Bar"), ID_VIEW_STATUS_BAR),
        }),
        MenuItem::popup(QStringLiteral("&Help"), {
            MenuItem::command(QStringLiteral("&Help Topics\tF1"), ID_HELP_FINDER),
            MenuItem::separator(),
            MenuItem::command(QStringLiteral("&Visit Quorvane Technology ..."), ID_VISIT_MAKER),
            MenuItem::command(QStringLiteral("V&isit ") + secondSiteDomain + QStringLiteral(" ..."), ID_VISIT_SECOND_SITE),
            MenuItem::command(QStringLiteral("&Find Updates ..."), ID_FIND_UPDATES),
            MenuItem::separator(),
            MenuItem::command(QStringLiteral("&About ..."), ID_APP_ABOUT),
        }),
    });

    // The entries stand at the top level, without a popup around them. Remove shares its id with
    // the Edit menu and so reaches the same handler, while Open Folder has an id of its own,
    // distinct from the File menu's Open Output Folder.
    ui::registerMenu(IDR_LIST_MENU, {
                                        MenuItem::command(QStringLiteral("&Remove"), ID_REMOVE_ROWS),
                                        MenuItem::command(QStringLiteral("Open &Folder"), ID_OPEN_ROW_FOLDER),
                                    });

    // F1 sends ID_HELP, although the menu shows F1 beside an entry that sends ID_HELP_FINDER, so
    // both commands need a handler.
    ui::registerAccelerators(IDR_MAINFRAME, {
        {QKeySequence(Qt::CTRL | Qt::Key_A), ID_SELECT_ALL},
        {QKeySequence(Qt::Key_Delete), ID_REMOVE_ROWS},
        {QKeySequence(Qt::Key_F1), ID_HELP},
        {QKeySequence(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP},
    });

    // Seven ids without a gap, to go with the seven images of the IDB_TOOLBAR strip; adding or
    // moving a button calls for the same change in the picture.
    ui::registerToolBar(IDR_MAINFRAME, {23, 23, {ID_ADD_FILES, ID_ADD_FOLDER, ID_CLEAR, ID_SET_STATS,
                                                 ID_BEGIN_CONVERT, ID_STOP_CONVERT, ID_OPTIONS}});

    // For a command, the part before the line break is the status-bar prompt and the part after it
    // the tooltip: ID_ADD_FILES gives "Add one or more file(s) to list" and "Add Files". The two
    // Visit entries and Find Updates have no break, hence no tooltip. IDP_OLE_INIT_FAILED has the
    // same number as the About box, 100, which is harmless because strings and dialogs are looked
    // up separately.
    const std::pair<UINT, QString> strings[] = {
        {IDR_MAINFRAME, QStringLiteral("Wavory")},
        {AFX_IDS_APP_TITLE, QStringLiteral("Wavory")},
        {AFX_IDS_IDLEMESSAGE, QStringLiteral(" ")},
        {ID_INDICATOR_BATCH, QString()},
        {IDP_OLE_INIT_FAILED,
         QStringLiteral("OLE initialization failed.  Make sure that the OLE libraries are the correct version.")},
        {ID_ADD_FILES, QStringLiteral("Add one or more file(s) to list\nAdd Files")},
        {ID_ADD_FOLDER, QStringLiteral("Add file(s) from a folder, all sub-files will be added\nAddFolder")},
        {ID_CLEAR, QStringLiteral("Remove all file(s) from list\nClear")},
        {ID_SET_STATS, QStringLiteral("Set convert stats\nStats")},
        {ID_BEGIN_CONVERT, QStringLiteral("Start conversion\nBegin")},
        {ID_STOP_CONVERT, QStringLiteral("Stop conversion\nStop")},
        {ID_OPTIONS, QStringLiteral("Show options\nOptions")},
        {ID_OPEN_OUTPUT_FOLDER,
         QStringLiteral("Open the folder that holds the selected file's output\nOpen Output Folder")},
        {ID_SELECT_ALL, QStringLiteral("Select all file(s)\nSelect All")},
        {ID_REMOVE_ROWS, QStringLiteral("Remove the selected file(s) that are not being converted from the list\nRemove")},
        {ID_CLEAR_FINISHED, QStringLiteral("Remove the finished file(s) from the list\nClear Finished")},
        {ID_OPEN_ROW_FOLDER, QStringLiteral("Open the folder that holds this file's output\nOpen Folder")},
        {ID_VISIT_MAKER, QStringLiteral("Visit ") + QString::fromUtf16(kMakerHomePage)},
        {ID_VISIT_SECOND_SITE, QStringLiteral("Visit ") + QString::fromUtf16(kSecondSite)},
        {ID_FIND_UPDATES, QStringLiteral("Find updates for Wavory ...")},
        {ID_APP_ABOUT, QStringLiteral("Display program information, version number and copyright\nAbout")},
        {ID_APP_EXIT, QStringLiteral("Exit wavory\nExit")},
        {ID_VIEW_TOOLBAR, QStringLiteral("Show or hide the toolbar\nToggle ToolBar")},
        {ID_VIEW_STATUS_BAR, QStringLiteral("Show or hide the status bar\nToggle StatusBar")},
        {ID_HELP_FINDER, QStringLiteral("List Help topics\nHelp Topics")},
    };
    for (const auto& [id, text] : strings)
        ui::registerString(id, text);

    // Just paths are handed over; the files are read at each load, so they must stay in place
    // while the program runs.
    ui::registerImageFile(IDR_MAINFRAME, share + QStringLiteral("/wavory.png"));
    ui::registerImageFile(IDB_TOOLBAR, share + QStringLiteral("/toolbar.png"));
    ui::registerImageFile(IDB_ADVERT, share + QStringLiteral("/advert.png"));
    registerWavoryDialogs();
}

// WAVORY_VERSION must come from the build as a quoted string, since QStringLiteral accepts nothing
// but a literal.
QString wavoryVersion()
{
    return QStringLiteral(WAVORY_VERSION);
}
