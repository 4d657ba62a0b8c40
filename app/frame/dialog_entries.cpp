// The small commands' and dialogs' rows of the main frame's and the application's message maps,
// and their handlers. The dialogs themselves live in app/dialogs.

#include "app/dialogs/ad_splash_dialog.h"
#include "app/dialogs/about_dlg.h"
#include "app/dialogs/options_command.h"
#include "app/dialogs/set_stats_dlg.h"
#include "app/dialogs/web_pages.h"
#include "app/frame/main_frame.h"
#include "app/frame/wavory_app.h"
#include "resources/resource.h"
#include "resources/web_addresses.h"

// One of the sections CMainFrame::messageMap joins into its map; a new small command needs a row
// here as well as its handler.
ui::MessageMapSection CMainFrame::dialogEntries()
{
    return {
        ui::onCommand(ID_OPTIONS, &CMainFrame::OnOptions),
        ui::onCommand(ID_SET_STATS, &CMainFrame::OnSetStats),
        ui::onCommand(ID_SELECT_ALL, &CMainFrame::OnSelectAll),
        ui::onCommand(ID_CLEAR, &CMainFrame::OnClear),
        ui::onCommand(ID_VISIT_MAKER, &CMainFrame::OnVisitMaker),
        ui::onCommand(ID_VISIT_SECOND_SITE, &CMainFrame::OnVisitSecondSite),
        ui::onCommand(ID_FIND_UPDATES, &CMainFrame::OnFindUpdates),
        ui::onCommand(ID_OPEN_OUTPUT_FOLDER, &CMainFrame::OnOpenOutputFolder),
    };
}

// The About command belongs to the application, not to the frame.
ui::MessageMapSection CWavoryApp::aboutEntries()
{
    return {
        ui::onCommand(ID_APP_ABOUT, &CWavoryApp::OnAppAbout),
    };
}

void CMainFrame::OnOptions()
{
    // The frame keeps no options itself: the command loads, shows and stores them.
    runOptionsCommand(this);
}

void CMainFrame::OnSetStats()
{
    runSetStatsCommand(this, m_wndView.m_list);
}

void CMainFrame::OnSelectAll()
{
    selectAllRows(m_wndView.m_list);
}

// Empties the list at once, with no question asked here.
void CMainFrame::OnClear() { m_wndView.m_list.DeleteAllItems(); }

void CMainFrame::OnVisitMaker()
{
    // fromUtf16 is given no length, so the address constants must end in a null character.
    openWebPage(GetSafeHwnd(), QString::fromUtf16(kMakerHomePage));
}

void CMainFrame::OnVisitSecondSite()
{
    openWebPage(GetSafeHwnd(), QString::fromUtf16(kSecondSite));
}

void CMainFrame::OnFindUpdates()
{
    // Only opens the page in the browser; nothing is compared or downloaded here.
    openWebPage(GetSafeHwnd(), QString::fromUtf16(kUpdatesPage));
}

// Called from OnTimer, which has already stopped the timer. DoModal returns only when the dialog
// closes, and messages are still handled meanwhile.
void CMainFrame::showAdvertisement()
{
    CADSplashDialog advertisement(this);
    advertisement.DoModal();
}

void CWavoryApp::OnAppAbout()
{
    // Made without a parent argument, unlike the frame's dialogs, which are given the frame.
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
