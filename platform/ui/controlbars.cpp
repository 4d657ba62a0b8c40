/*
 * Builds the frame's toolbar and status bar on Qt widgets. Toolbar buttons are the frame's own
 * command actions, so their state and icons live in those actions and the bar keeps only the
 * ordered command ids. The order of calls is CreateEx, LoadToolBar, then SetImageList, which gives
 * icons only to buttons already loaded. The status bar is installed in the main window and owns a
 * replaceable row of label panes.
 */
#include "platform/ui/controlbars.h"

#include "platform/ui/framewnd.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

CFrameWnd* CControlBar::GetParentFrame() const
{
    // Null when the parent is not a frame, or there is none; callers here test for that.
    return dynamic_cast<CFrameWnd*>(GetParent());
}

QWidget* CToolBar::createWidget(QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return bar;
}

QToolBar* CToolBar::toolBar() const
{
    return qobject_cast<QToolBar*>(widget());
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT&, UINT id)
{
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    if (!frame || !frame->mainWindow())
        return FALSE;
    // WS_VISIBLE is held back so the bar is not shown before it is placed and styled; setVisible
    // applies it at the end.
    if (!Create(style & ~WS_VISIBLE, RECT{}, parent, id))
        return FALSE;
    QToolBar* bar = toolBar();
    bar->setObjectName(QStringLiteral("toolbar-%1").arg(id));
    frame->mainWindow()->addToolBar(Qt::TopToolBarArea, bar);
    if (!(ctrlStyle & TBSTYLE_FLAT))
        bar->setStyleSheet(QStringLiteral("QToolButton { border: 1px outset palette(mid); }"));
    bar->setVisible(style & WS_VISIBLE);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id)
{
    CFrameWnd* frame = GetParentFrame();
    const ui::ToolBarLayout* layout = ui::findToolBar(id);
    // Everything is checked before the first button is added, so a failure leaves the bar
    // unchanged. A second successful call appends to the existing buttons.
    if (!frame || !layout || !toolBar())
        return FALSE;
    toolBar()->setIconSize(QSize(layout->width, layout->height));
    for (UINT command : layout->buttons) {
        if (command == ID_SEPARATOR)
            toolBar()->addSeparator();
        else
            toolBar()->addAction(frame->commandAction(command));
        // Separators are recorded too, so GetButtonCount includes them.
        m_buttons.push_back(command);
    }
    return TRUE;
}

QWidget* CToolBar::buttonWidget(UINT id) const
{
    CFrameWnd* frame = GetParentFrame();
    QAction* action = frame ? frame->findCommandAction(id) : nullptr;
    return action && toolBar() ? toolBar()->widgetForAction(action) : nullptr;
}

HIMAGELIST CToolBarCtrl::SetImageList(CImageList* list)
{
    HIMAGELIST previous = m_bar->m_images;
    // The handle is kept to be returned by the next call; the buttons get their own pixmaps below.
    m_bar->m_images = list ? list->GetSafeHandle() : nullptr;
    CFrameWnd* frame = m_bar->GetParentFrame();
    if (!frame || !m_bar->m_images)
        return previous;
    m_bar->toolBar()->setIconSize(m_bar->m_images->imageSize());
    int image = 0;
    for (UINT command : m_bar->m_buttons) {
        if (command == ID_SEPARATOR)
            continue;
        // The image number advances only for real buttons: commands {A, 0, B} use images 0 and 1.
        // A null pixmap still uses up its number but leaves the old icon in place.
        QPixmap pixmap = m_bar->m_images->pixmap(image++);
        if (!pixmap.isNull())
            frame->commandAction(command)->setIcon(QIcon(pixmap));
    }
    return previous;
}

int CToolBarCtrl::GetButtonCount() const
{
    return static_cast<int>(m_bar->m_buttons.size());
}

BOOL CToolBarCtrl::IsButtonEnabled(UINT id) const
{
    QWidget* button = m_bar->buttonWidget(id);
    return button && button->isEnabled();
}

QWidget* CStatusBar::createWidget(QWidget* parent)
{
    return new QStatusBar(parent);
}

QStatusBar* CStatusBar::statusBar() const
{
    return qobject_cast<QStatusBar*>(widget());
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    if (!frame || !frame->mainWindow())
        return FALSE;
    if (!CWnd::Create(style & ~WS_VISIBLE, RECT{}, parent, id))
        return FALSE;
    statusBar()->setSizeGripEnabled(true);
    // The main window shows command prompts (status tips) on its own status bar.
    frame->mainWindow()->setStatusBar(statusBar());
    statusBar()->setVisible(style & WS_VISIBLE);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    QStatusBar* bar = statusBar();
    if (!bar)
        return FALSE;
    // Old panes are deleted first, so a repeated call replaces the row instead of extending it.
    for (QLabel* pane : m_panes) {
        bar->removeWidget(pane);
        delete pane;
    }
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        // A message pane is an ordinary widget, which Qt covers while a prompt shows; permanent
        // widgets stay visible beside it.
        bool message = ids[i] == ID_SEPARATOR;
        auto* pane = new QLabel(ui::loadString(message ? AFX_IDS_IDLEMESSAGE : ids[i]), bar);
        if (message)
            bar->addWidget(pane, 1);
        else
            bar->addPermanentWidget(pane);
        m_panes.push_back(pane);
    }
    return TRUE;
}

BOOL CStatusBar::SetPaneText(int index, const QString& text)
{
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return FALSE;
    m_panes[index]->setText(text);
    return TRUE;
}

QString CStatusBar::GetPaneText(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return {};
    // While a prompt covers pane 0, its text is returned, so text just set with SetPaneText may
    // not be read back until the prompt clears.
    if (index == 0 && statusBar() && !statusBar()->currentMessage().isEmpty())
        return statusBar()->currentMessage();
    return m_panes[index]->text();
}
