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

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    QWidget* createWidget(QWidget* parent) override;
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
};
