/*
 * Ties a CWnd to a Qt widget and turns the widget's events into window messages. Create makes the
 * widget, then the handle, installs a WidgetBridge as event filter and sends WM_CREATE; from then
 * on the bridge passes resize, focus, close and paint events to WindowProc. DestroyWindow sends
 * WM_DESTROY, destroys the children, lets go of handle, bridge and widget in discardWindow, and
 * ends with PostNcDestroy. Parent and children hold plain pointers to each other, so the
 * destructor has to clear both directions.
 */
#include "platform/ui/wnd.h"

#include "platform/ui/messageport.h"
#include "platform/ui/window_widget.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QResizeEvent>

#include <algorithm>

// Turns the widget's events into messages for its CWnd. Lives exactly as long as the handle.
class WidgetBridge final : public QObject {
public:
    explicit WidgetBridge(CWnd* window) : m_window(window) {}
    // The bridge outlives this call until its deleteLater runs; with a null window its filter lets
    // every event through.
    void disconnectWindow() { m_window = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_window || watched != m_window->widget())
            return false;
        switch (event->type()) {
        case QEvent::Resize: {
            // The client area: inside the border or client edge.
            QSize size = m_window->widget()->contentsRect().size();
            // Width goes in the low word and height in the high word: 300 x 200 becomes
            // 0x00C8012C.
            m_window->WindowProc(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(size.width()), WORD(size.height())));
            return false;
        }
        case QEvent::FocusIn:
            m_window->WindowProc(WM_SETFOCUS, 0, 0);
            return false;
        case QEvent::WindowActivate:
            if (m_window->widget()->isWindow())
                m_window->WindowProc(WM_SETFOCUS, 0, 0);
            return false;
        case QEvent::Close:
            // Handled after this event returns, so the handler may destroy the widget.
            m_window->PostMessage(WM_CLOSE);
            // Ignoring the event keeps Qt from hiding the window; whether it closes is up to the
            // WM_CLOSE handler, and DefWindowProc destroys it.
            event->ignore();
            return true;
        case QEvent::Paint:
            // Without a WM_PAINT entry the widget paints itself. With one, the event is consumed
            // after the handler, so the widget's own painting does not run over it.
            if (!m_window->GetMessageMap().find(ui::MessageMapEntry::Kind::Message, WM_PAINT))
                return false;
            m_window->WindowProc(WM_PAINT, 0, 0);
            return true;
        default:
            return false;
        }
    }

private:
    CWnd* m_window;
};

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Too late for WM_DESTROY (the derived parts are gone); just let go of everything.
    discardWindow();
    detachFromParent();
    for (CWnd* child : m_children)
        child->m_parent = nullptr;
}

const ui::MessageMap& CWnd::messageMap()
{
    static const ui::MessageMap map(&ui::MessageWindow::messageMap(), std::initializer_list<ui::MessageMapEntry>{});
    return map;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

QWidget* CWnd::createWidget(QWidget* parent)
{
    return new QWidget(parent);
}

BOOL CWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (GetSafeHwnd())
        return FALSE;
    CREATESTRUCT cs;
    cs.style = style;
    cs.x = rect.left;
    cs.y = rect.top;
    // The rectangle's right and bottom are exclusive: left 10 and right 110 give a width of 100.
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    // The hook may change the record, so style and geometry are read from cs afterwards, not from
    // the arguments.
    if (!PreCreateWindow(cs))
        return FALSE;
    m_style = cs.style;
    m_exStyle = cs.dwExStyle;
    m_id = id;
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);

    m_widget = createWidget(parent ? parent->widget() : nullptr);
    if (!m_widget) {
        detachFromParent();
        return FALSE;
    }
    if (auto* frame = qobject_cast<QFrame*>(m_widget.data())) {
        if (m_exStyle & WS_EX_CLIENTEDGE)
            frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        else if (m_style & WS_BORDER)
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        else
            frame->setFrameStyle(QFrame::NoFrame);
    }
    // A default or empty size leaves the geometry to Qt or to the parent's layout.
    if (cs.cx != CW_USEDEFAULT && cs.cx > 0 && cs.cy > 0)
        m_widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    // The child has its widget here but no handle yet, so the parent can place it but not send it
    // messages.
    if (parent)
        parent->childWindowCreated(this);

    CreateMessageWindow();
    // So a component library, which has its own copy of the window classes, finds the widget.
    ui::setWindowWidget(GetSafeHwnd(), m_widget);
    auto* bridge = new WidgetBridge(this);
    m_bridge = bridge;
    // Installed before WM_CREATE and before show(), so the handler's own changes and the first
    // resize on showing are seen as messages.
    m_widget->installEventFilter(bridge);
    if (WindowProc(WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (m_style & WS_VISIBLE)
        m_widget->show();
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!GetSafeHwnd())
        return FALSE;
    WindowProc(WM_DESTROY, 0, 0);
    // A copy, because a child's PostNcDestroy may delete the child, whose destructor then erases
    // it from m_children.
    std::vector<CWnd*> children = m_children;
    for (CWnd* child : children)
        child->DestroyWindow();
    discardWindow();
    // Must stay the last use of the object, since an override may delete it.
    PostNcDestroy();
    return TRUE;
}

void CWnd::discardWindow()
{
    // The handle goes first, so that no further message can be posted while the rest is taken
    // down.
    releaseHandle();
    if (m_bridge) {
        static_cast<WidgetBridge*>(m_bridge)->disconnectWindow();
        m_bridge->deleteLater();
        m_bridge = nullptr;
    }
    if (m_widget) {
        // The widget lives on until the event loop deletes it; without its mark widgetFromHandle
        // no longer finds it.
        ui::setWindowWidget(nullptr, m_widget);
        // Later, not now: destruction may start inside one of the widget's own events.
        m_widget->hide();
        m_widget->deleteLater();
        m_widget = nullptr;
    }
}

void CWnd::detachFromParent()
{
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CLOSE) {
        DestroyWindow();
        return 0;
    }
    return ui::MessageWindow::DefWindowProc(msg, wParam, lParam);
}

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ui::MessageWindow::OnWndMsg(msg, wParam, lParam, result);
}

BOOL CWnd::ShowWindow(int cmd)
{
    if (!m_widget)
        return FALSE;
    BOOL wasVisible = m_widget->isVisible();
    m_widget->setVisible(cmd != SW_HIDE);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_widget && m_widget->isVisible();
}

// With a parent whose border is 2 wide, x = 10 puts the widget at 12 in Qt's coordinates. A
// top-level window is placed as given.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (!m_widget)
        return;
    // Positions are in the parent's client area, which starts inside its border.
    QPoint origin = m_widget->parentWidget() && !m_widget->isWindow()
                        ? m_widget->parentWidget()->contentsRect().topLeft()
                        : QPoint();
    m_widget->setGeometry(origin.x() + x, origin.y() + y, width, height);
    if (repaint)
        m_widget->update();
}

// The contents rectangle is shifted so that its top left is 0,0, leaving only the size inside the
// border; without a widget the result is a default CRect.
void CWnd::GetClientRect(RECT* rect) const
{
    *rect = m_widget ? CRect::fromQRect(m_widget->contentsRect().translated(-m_widget->contentsRect().topLeft()))
                     : CRect();
}

CWnd* CWnd::SetFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
    return nullptr;
}

void CWnd::Invalidate()
{
    if (m_widget)
        m_widget->update();
}

// repaint() paints before it returns, whereas the update() in Invalidate only queues a paint.
void CWnd::UpdateWindow()
{
    if (m_widget)
        m_widget->repaint();
}

void CWnd::SetWindowText(const QString& text)
{
    if (m_widget)
        m_widget->setWindowTitle(text);
}

QString CWnd::GetWindowText() const
{
    return m_widget ? m_widget->windowTitle() : QString();
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    ui::MessagePort* port = ui::handles::localPort(hwnd);
    return port ? dynamic_cast<CWnd*>(port->window()) : nullptr;
}
