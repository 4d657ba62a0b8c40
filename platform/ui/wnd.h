#pragma once
// CWnd: a window with a Qt widget. Widget events reach the message map as the platform's messages
// (WM_SIZE on resize, WM_SETFOCUS, WM_PAINT when the map handles it, WM_CLOSE from the close
// button), and creation and destruction send WM_CREATE and WM_DESTROY.

#include "platform/ui/gdi.h"
#include "platform/ui/messagewindow.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return LPARAM(DWORD(low) | (DWORD(high) << 16)); }

inline constexpr int CW_USEDEFAULT = int(0x80000000);

struct CREATESTRUCT {
    DWORD style = 0;
    DWORD dwExStyle = 0;
    UINT classStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

class CWnd : public ui::MessageWindow {
public:
    CWnd();
    ~CWnd() override;

    // [GUI thread] Makes the widget (a child of parent's widget, or top-level), gives the window its
    // handle and sends WM_CREATE; a result of -1 destroys the window again and gives FALSE. The
    // window is shown when style has WS_VISIBLE.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // [GUI thread] WM_DESTROY to this window, then to its children; then the handles die and the
    // widgets go. Afterwards PostNcDestroy.
    BOOL DestroyWindow() override;

    QWidget* widget() const { return m_widget; }
    CWnd* GetParent() const { return m_parent; }
    const std::vector<CWnd*>& childWindows() const { return m_children; }
    UINT GetDlgCtrlID() const { return m_id; }
    DWORD GetStyle() const { return m_style; }
    DWORD GetExStyle() const { return m_exStyle; }

    // [GUI thread]
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void GetClientRect(RECT* rect) const;
    CWnd* SetFocus();
    void Invalidate();
    void UpdateWindow();
    void SetWindowText(const QString& text);
    QString GetWindowText() const;

    // [GUI thread] The CWnd of a live handle of this thread; null otherwise.
    static CWnd* FromHandlePermanent(HWND hwnd);
    static const ui::MessageMap& messageMap();

protected:
    // [GUI thread] Adjusts the creation record before the widget is made.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // [GUI thread] The widget of this kind of window, child of parent (null: top-level).
    virtual QWidget* createWidget(QWidget* parent);
    // [GUI thread] A child window's widget was just made (before its WM_CREATE).
    virtual void childWindowCreated(CWnd* child) {}
    // [GUI thread] After the handle died and the widget went; frames delete themselves here.
    virtual void PostNcDestroy() {}
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

private:
    friend class WidgetBridge;
    void detachFromParent();
    void discardWindow();

    QPointer<QWidget> m_widget;
    QObject* m_bridge = nullptr;
    CWnd* m_parent = nullptr;
    std::vector<CWnd*> m_children;
    UINT m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
};
