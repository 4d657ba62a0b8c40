#pragma once
// CListCtrl: a report-view list control. It keeps its rows in its own model, and every operation is
// a message sent to the control's window: from another thread it runs on the GUI thread while the
// caller waits, so workers may add and change rows, in order, without locks. A write to a row that
// does not exist is ignored.

#include "platform/ui/gdi.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/wnd.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
inline constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
inline constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
inline constexpr UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
inline constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
inline constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
inline constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;
inline constexpr UINT HDM_GETITEMCOUNT = 0x1200;
// Our own (the platform's list has no per-row tip): wParam the row, lParam a QString* (set: the tip
// to keep; get: where to copy it).
inline constexpr UINT LVM_SETITEMTIP = LVM_FIRST + 0x180;
inline constexpr UINT LVM_GETITEMTIP = LVM_FIRST + 0x181;
// wParam: the row; lParam: a ListCellTip*.
inline constexpr UINT LVM_SETCELLTIP = LVM_FIRST + 0x182;
inline constexpr UINT LVM_GETCELLTIP = LVM_FIRST + 0x183;
// This control's own: a row's key (wParam the row, lParam a std::uint64_t* to fill), and the row
// of a key (lParam points to the key and a row to look from first; gives the row or -1).
inline constexpr UINT LVM_GETITEMKEY = LVM_FIRST + 0x184;
inline constexpr UINT LVM_FINDITEMKEY = LVM_FIRST + 0x185;

inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;

inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;

inline constexpr UINT ODT_LISTVIEW = 102;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_FOCUS = 0x0010;

struct LVITEMW {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
};

struct LVCOLUMNW {
    UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};

using HDC = CDC*;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    std::uintptr_t itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

class CListCtrl;

// One cell's tip as the cell-tip messages carry it.
struct ListCellTip {
    int column = 0;
    QString tip;
};

// The list's column header; it shares the list's window.
class CHeaderCtrl {
public:
    explicit CHeaderCtrl(CListCtrl* list) : m_list(list) { }
    // [any thread]
    int GetItemCount() const;

private:
    CListCtrl* m_list;
};

namespace ui {
class ListModel;
class ListView;
} // namespace ui

class CListCtrl : public CWnd {
public:
    CListCtrl();
    ~CListCtrl() override;

    // The room the small icon takes at the start of the first column when a row is painted.
    static constexpr int kIconRoom = 20;

    // Every operation below: [any thread] (a message sent to the control), 0, -1 or FALSE before
    // the control exists.
    int GetItemCount() const;
    // Inserts a row at index (or at the end when index is past it) with its column-0 text and image
    // when the mask asks for them; gives the new row's index, -1 on failure.
    int InsertItem(const LVITEMW* item);
    int InsertItem(UINT mask, int index, const QString& text, UINT state, UINT stateMask, int image, LPARAM param);
    // FALSE, changing nothing, when the row or column does not exist.
    BOOL SetItemText(int row, int column, const QString& text);
    // The empty string for a row or column that does not exist.
    QString GetItemText(int row, int column) const;
    BOOL GetItem(LVITEMW* item) const;
    BOOL DeleteAllItems();
    // Removes one row; FALSE, changing nothing, when it does not exist.
    BOOL DeleteItem(int row);
    // A row's key: given as the row is inserted, kept while other rows come and go, never given to
    // another row of this control; 0 for a row that does not exist.
    std::uint64_t GetItemKey(int row) const;
    // The row that has the key now, looked for around hint first; -1 when none.
    int FindItemKey(std::uint64_t key, int hint = 0) const;
    // row -1 sets every row.
    BOOL SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    // The next row after start (-1: from the top) with the flags' state; -1 when none.
    int GetNextItem(int start, UINT flags) const;
    int InsertColumn(int column, const QString& header, int format = LVCFMT_LEFT, int width = -1);
    BOOL GetColumn(int column, LVCOLUMNW* info) const;
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;
    // Gives the list's previous image list of that type. The list is not owned by the control.
    HIMAGELIST SetImageList(CImageList* list, int type);
    HIMAGELIST GetImageList(int type) const;
    CHeaderCtrl* GetHeaderCtrl() { return &m_header; }
    // A row's tip: shown over every column of the row while the pointer rests on it; empty shows
    // none. FALSE, changing nothing, when the row does not exist; the empty string for such a row.
    BOOL SetItemTip(int row, const QString& tip);
    QString GetItemTip(int row) const;
    // One cell's own tip, shown over that cell in place of the row's. FALSE, changing nothing, when
    // the cell does not exist; the empty string for such a cell.
    BOOL SetCellTip(int row, int column, const QString& tip);
    QString GetCellTip(int row, int column) const;
    // [GUI thread] The tip shown over a cell: its own, else the row's, else its whole text when
    // the column is too narrow for it; empty for none.
    QString TipAt(int row, int column) const;

    // Told of every text a SetItemText has written, after the write, on the GUI thread.
    using TextWrittenObserver = std::function<void(int row, int column, const QString& text)>;
    // [GUI thread] One observer at a time; an empty one removes it. The view itself may learn of new
    // rows a little later (appended rows reach it in batches), so watch texts here, not in the view.
    void setTextWrittenObserver(TextWrittenObserver observer) { m_textWritten = std::move(observer); }

    // Told of the row that has become current (the keyboard's or a click's row; -1 for none), on
    // the GUI thread.
    using CurrentRowObserver = std::function<void(int row)>;
    // [GUI thread, the control created] Calls observer while context lives (it goes with context or
    // the control, whichever goes first). False, changing nothing, before the control exists.
    bool watchCurrentRow(QObject* context, CurrentRowObserver observer);
    // [GUI thread, the control created] Calls observer with the row double-clicked, while context
    // lives. False, changing nothing, before the control exists.
    bool watchDoubleClickedRow(QObject* context, CurrentRowObserver observer);
    // Told of a context-menu request over the list: the row under the pointer (-1: none; the view
    // has made it current and selected it if it was not) and where on the screen the menu goes.
    using ContextMenuObserver = std::function<void(int row, const QPoint& screenPos)>;
    // [GUI thread, the control created] Calls observer while context lives. False, changing
    // nothing, before the control exists.
    bool watchContextMenu(QObject* context, ContextMenuObserver observer);

    // [GUI thread] Called for each row to paint when the control has LVS_OWNERDRAWFIXED.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

    // [GUI thread] For tests and benchmarks: paints the rows first..last (clamped) into painter as
    // the control would, at their positions relative to the first one.
    void renderRows(QPainter* painter, int first, int last);
    // [GUI thread] The height of one row in pixels.
    int rowHeight() const;

protected:
    QWidget* createWidget(QWidget* parent) override;
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    friend class ui::ListView;
    void paintRow(QPainter* painter, int row, const QRect& rowRect, bool focused);
    // The list messages, one handler each, found through this table; every handler runs on the
    // GUI thread with the model and view in place (DefWindowProc checks).
    static const ui::MessageMap& listMessages();
    LRESULT onGetItemCount(WPARAM, LPARAM);
    LRESULT onGetColumnCount(WPARAM, LPARAM);
    LRESULT onInsertItem(WPARAM, LPARAM item);
    LRESULT onSetItemText(WPARAM row, LPARAM item);
    LRESULT onGetItemText(WPARAM row, LPARAM item);
    LRESULT onGetItem(WPARAM, LPARAM item);
    LRESULT onSetItemTip(WPARAM row, LPARAM tip);
    LRESULT onGetItemTip(WPARAM row, LPARAM tip);
    LRESULT onSetCellTip(WPARAM row, LPARAM tip);
    LRESULT onGetCellTip(WPARAM row, LPARAM tip);
    LRESULT onDeleteAllItems(WPARAM, LPARAM);
    LRESULT onDeleteItem(WPARAM row, LPARAM);
    LRESULT onGetItemKey(WPARAM row, LPARAM key);
    LRESULT onFindItemKey(WPARAM, LPARAM query);
    LRESULT onSetItemState(WPARAM row, LPARAM item);
    LRESULT onGetItemState(WPARAM row, LPARAM mask);
    LRESULT onGetNextItem(WPARAM start, LPARAM flags);
    LRESULT onInsertColumn(WPARAM column, LPARAM info);
    LRESULT onGetColumn(WPARAM column, LPARAM info);
    LRESULT onGetColumnWidth(WPARAM column, LPARAM);
    LRESULT onSetColumnWidth(WPARAM column, LPARAM width);
    LRESULT onSetExtendedStyle(WPARAM mask, LPARAM style);
    LRESULT onGetExtendedStyle(WPARAM, LPARAM);
    LRESULT onSetImageList(WPARAM type, LPARAM list);
    LRESULT onGetImageList(WPARAM type, LPARAM);

    CHeaderCtrl m_header;
    QPointer<ui::ListModel> m_model;
    QPointer<ui::ListView> m_view;
    HIMAGELIST m_smallImages = nullptr;
    DWORD m_extendedStyle = 0;
    TextWrittenObserver m_textWritten;
};
