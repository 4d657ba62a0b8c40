#pragma once
// CChildView: the main frame's client window; the conversion list covers all of it.

#include "app/list/convert_list.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/wnd.h"

class CChildView : public CWnd {
public:
    // The shell's small-icon list: attached at creation, detached at destruction, never destroyed.
    CImageList m_systemImages;
    CConvertList m_list;

    static const ui::MessageMap& messageMap();

    // [GUI thread, created] Widens "Stats" (never narrows it) to hold its widest text.
    void fitStatsColumn();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    QWidget* createWidget(QWidget* parent) override;
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);

private:
    // The list's width and whether its window was maximized at the last size: the "Folder" column
    // takes what maximizing gains, and gives it back when the window is restored.
    int m_lastWidth = 0;
    bool m_lastMaximized = false;
};
