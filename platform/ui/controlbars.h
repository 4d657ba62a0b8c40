#pragma once
// The frame's control bars: a toolbar whose buttons are the frame's command actions, and a status
// bar whose message pane shows the idle text or the prompt of the command under the pointer.

#include "platform/ui/imagelist.h"
#include "platform/ui/wnd.h"

#include <QString>

class QAction;
class QLabel;
class QStatusBar;
class QToolBar;
class CFrameWnd;

inline constexpr DWORD TBSTYLE_FLAT = 0x0800;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x1000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x4000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | 0x0200;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | 0x0100;
inline constexpr DWORD CBRS_GRIPPER = 0x00400000;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0080;

class CControlBar : public CWnd {
public:
    CFrameWnd* GetParentFrame() const;
};

class CToolBarCtrl {
public:
    explicit CToolBarCtrl(class CToolBar* bar) : m_bar(bar) {}
    // [GUI thread] Button i shows image i of list (buttons counted without separators). The list
    // stays the caller's; its images are copied. Gives the previous list.
    HIMAGELIST SetImageList(CImageList* list);
    int GetButtonCount() const;
    // [GUI thread] The command's button is enabled (FALSE when the bar has no such button).
    BOOL IsButtonEnabled(UINT id) const;

private:
    CToolBar* m_bar;
};

class CToolBar : public CControlBar {
public:
    CToolBar() : m_ctrl(this) {}

    // [GUI thread] parent must be a frame. The bar sits at the top, neither movable nor floatable.
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders = {}, UINT id = 0xE800);
    // [GUI thread] Adds the buttons of the layout registered under id as the frame's command actions.
    BOOL LoadToolBar(UINT id);
    CToolBarCtrl& GetToolBarCtrl() { return m_ctrl; }
    QToolBar* toolBar() const;
    // The button widget of a command, null when the bar has none.
    QWidget* buttonWidget(UINT id) const;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    friend class CToolBarCtrl;
    CToolBarCtrl m_ctrl;
    std::vector<UINT> m_buttons;
    HIMAGELIST m_images = nullptr;
};

class CStatusBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = 0xE801);
    // [GUI thread] ID_SEPARATOR is the stretching message pane (idle text: string AFX_IDS_IDLEMESSAGE);
    // other ids are panes showing their string.
    BOOL SetIndicators(const UINT* ids, int count);
    // [GUI thread] The message pane (0) shows a prompt while there is one, else the idle text.
    QString GetPaneText(int index) const;
    // [GUI thread] Shows text in pane index (not the message pane's prompts). FALSE for no such pane.
    BOOL SetPaneText(int index, const QString& text);
    QStatusBar* statusBar() const;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    // The window's own Create stays out of reach here: a status bar is made by the one above.
    using CWnd::Create;

    std::vector<QLabel*> m_panes;
};
