#include "platform/ui/dialog.h"

#include "platform/ui/winapp.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

// The dialog's window: keys, clicks and closing become the dialog's messages.
class DialogWidget final : public QDialog {
public:
    DialogWidget(CDialog* dialog, QWidget* owner) : QDialog(owner), m_dialog(dialog) { }
    void disconnectDialog() { m_dialog = nullptr; }

    void reject() override
    {
        // Esc: the platform's IDCANCEL, which the dialog's own handler may refuse.
        if (m_dialog)
            m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    void accept() override
    {
        if (m_dialog)
            m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && event->modifiers() == Qt::NoModifier && !hasButtonForEnter()) {
            accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_dialog && event->button() == Qt::LeftButton) {
            const QPoint at = event->position().toPoint();
            m_dialog->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(at.x()), WORD(at.y())));
        }
        QDialog::mousePressEvent(event);
    }
    // Installed on itself after the window's own filter, so it sees events first: closing at
    // EndDialog's request is not the user's close box, and must not turn into WM_CLOSE. Installed
    // on every control too: the dialog's keys are taken before the focused control sees them.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == this && event->type() == QEvent::Close && (!m_dialog || m_dialog->m_ended)) {
            event->accept();
            return true;
        }
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && m_dialog
            && isFirstReceiver(watched) && dialogKey(event->type(), static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    // A key goes first to the focus widget, then up to its parents; the dialog acts on it once.
    bool isFirstReceiver(QObject* watched) const
    {
        const QWidget* focus = focusWidget();
        return watched == (focus ? static_cast<const QObject*>(focus) : this);
    }
    // A shortcut override accepted keeps an access key from Qt's own button shortcuts, so that it
    // comes back as a key press.
    bool dialogKey(QEvent::Type type, const QKeyEvent* key)
    {
        const ui::DialogKeyboard& keyboard = m_dialog->m_keyboard;
        return type == QEvent::ShortcutOverride ? keyboard.takesKey(*key, focusWidget())
                                                : keyboard.pressKey(*key, focusWidget());
    }

    // Whether Qt's own Enter handling will click a button (the default, or a focused one).
    bool hasButtonForEnter() const
    {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isVisible() && button->isEnabled()
                && (button->isDefault() || (button->autoDefault() && button->hasFocus())))
                return true;
        }
        return false;
    }

    CDialog* m_dialog;
};

// ---- data exchange ------------------------------------------------------------------------------

QWidget* CDataExchange::PrepareCtrl(int id) const { return m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr; }

void DDX_Text(CDataExchange* pDX, int id, QString& value)
{
    CDialogItem control;
    control.Attach(pDX->PrepareCtrl(id));
    if (!control.widget())
        return;
    if (pDX->m_bSaveAndValidate)
        value = control.GetWindowText();
    else
        control.SetWindowText(value);
}

void DDX_Control(CDataExchange* pDX, int id, CDialogItem& control)
{
    if (QWidget* widget = pDX->PrepareCtrl(id))
        control.Attach(widget);
}

void DDX_CBString(CDataExchange* pDX, int id, QString& value)
{
    CComboBox combo;
    combo.Attach(pDX->PrepareCtrl(id));
    if (!combo.widget())
        return;
    if (pDX->m_bSaveAndValidate) {
        const int selected = combo.GetCurSel();
        value = selected == CB_ERR ? QString() : combo.GetLBText(selected);
    } else {
        combo.SelectString(-1, value);
    }
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    CButton button;
    button.Attach(pDX->PrepareCtrl(id));
    if (!button.widget())
        return;
    if (pDX->m_bSaveAndValidate)
        value = button.GetCheck();
    else
        button.SetCheck(value);
}

// ---- CDialog ------------------------------------------------------------------------------------

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) { }

CDialog::CDialog(const ui::DialogTemplate& resource, CWnd* parent)
    : m_template(&resource),
      m_templateId(resource.id),
      m_pParentWnd(parent)
{
}

CDialog::~CDialog()
{
    if (auto* dialog = static_cast<DialogWidget*>(widget()))
        dialog->disconnectDialog();
}

const ui::MessageMap& CDialog::messageMap()
{
    static const ui::MessageMap map(&CWnd::messageMap(),
                                    {
                                        ui::onMessage(WM_INITDIALOG, &CDialog::OnInitDialogMessage),
                                        ui::onCommand(IDOK, &CDialog::OnOK),
                                        ui::onCommand(IDCANCEL, &CDialog::OnCancel),
                                    });
    return map;
}

QWidget* CDialog::createWidget(QWidget* parent)
{
    auto* dialog = new DialogWidget(this, parent ? parent : m_ownerWidget);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    return dialog;
}

INT_PTR CDialog::DoModal()
{
    if (!m_template)
        m_template = ui::findDialog(m_templateId);
    if (!m_template || GetSafeHwnd())
        return -1;
    m_ended = false;
    m_nModalResult = -1;
    // No size here: a dialog without a position of its own opens centred on its owner.
    // Without an owner of its own a dialog belongs to the main window, as the platform's do.
    CWnd* owner = m_pParentWnd ? m_pParentWnd : (m_ownerWidget ? nullptr : AfxGetMainWnd());
    if (!Create(m_template->style & ~WS_VISIBLE, CRect(), owner, 0))
        return -1;
    auto* dialog = static_cast<DialogWidget*>(widget());
    dialog->installEventFilter(dialog);

    const QFont font = ui::dialogFont(*m_template);
    dialog->setFont(font);
    m_baseUnits = ui::dialogBaseUnits(font);
    dialog->setWindowTitle(m_template->caption);
    dialog->setFixedSize(ui::mapDialogRect(m_baseUnits, 0, 0, m_template->cx, m_template->cy).size());
    createAllControls();
    // The owner (and its owners) take no input meanwhile; everything else is left alone.
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);

    if (SendMessage(WM_INITDIALOG, 0, 0))
        focusFirstTabStop();
    else
        dialog->setFocus(Qt::OtherFocusReason);
    if (!m_ended && widget())
        dialog->exec();

    const INT_PTR result = m_ended ? m_nModalResult : IDCANCEL;
    if (auto* ended = static_cast<DialogWidget*>(widget())) {
        ended->disconnectDialog();
    }
    DestroyWindow();
    m_controls.clear();
    m_radioGroups.clear();
    m_keyboard = ui::DialogKeyboard();
    return result;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_ended = true;
    if (auto* dialog = static_cast<QDialog*>(widget()))
        dialog->done(result);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM) { return OnInitDialog(); }

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The close box and the system menu's Close: a dialog takes them as Cancel.
    if (msg == WM_CLOSE) {
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(msg, wParam, lParam);
}

void CDialog::addPage(const QString& firstTitle, const QString& title, UINT templateId)
{
    m_firstPageTitle = firstTitle;
    m_pages.emplace_back(title, templateId);
}

void CDialog::createControls(const ui::DialogTemplate& from, QWidget* parent, QPoint offset,
                             std::vector<QPointer<QWidget>>& ordered, int& group)
{
    QWidget* dialog = widget();
    bool first = true;
    for (const ui::DialogItem& item : from.items) {
        if (!first && (item.style & WS_GROUP))
            ++group;
        first = false;
        const bool shared = !m_pages.empty() && (item.id == IDOK || item.id == IDCANCEL);
        const QRect pixels =
            ui::mapDialogRect(m_baseUnits, item.x, item.y, item.cx, item.cy).translated(shared ? offset : QPoint());
        QWidget* control = ui::createDialogControl(item, pixels, shared ? dialog : parent);
        ordered.emplace_back(control);
        control->installEventFilter(dialog);
        if (item.id != IDC_STATIC && !m_controls.count(item.id))
            m_controls[item.id] = control;
        if (qobject_cast<QRadioButton*>(control))
            m_radioGroups[control] = group;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QObject::connect(button, &QAbstractButton::clicked, dialog, [this, button] { controlClicked(button); });
        }
        // Group boxes frame the controls around them and must not hide them.
        if (qobject_cast<QGroupBox*>(control))
            control->lower();
        if (shared)
            control->raise();
    }
}

void CDialog::createAllControls()
{
    QWidget* dialog = widget();
    std::vector<QPointer<QWidget>> ordered;
    int group = 0;
    if (m_pages.empty()) {
        createControls(*m_template, dialog, {}, ordered, group);
        linkLabels(ordered);
    } else {
        // The pages sit below a tab bar; the dialog grows by its height.
        auto* tabs = new QTabWidget(dialog);
        tabs->setFocusPolicy(Qt::NoFocus);
        const QSize page = ui::mapDialogRect(m_baseUnits, 0, 0, m_template->cx, m_template->cy).size();
        const int bar = tabs->tabBar()->sizeHint().height();
        tabs->setGeometry(0, 0, page.width(), page.height() + bar);
        dialog->setFixedSize(page.width(), page.height() + bar);
        const auto addTab = [&](const ui::DialogTemplate& from, const QString& title) {
            // Filled before it becomes a tab: a page not shown hides its controls from the labels.
            auto* holder = new QWidget;
            holder->setObjectName(title);
            std::vector<QPointer<QWidget>> page;
            createControls(from, holder, QPoint(0, bar), page, group);
            linkLabels(page);
            tabs->addTab(holder, title);
            ordered.insert(ordered.end(), page.begin(), page.end());
        };
        addTab(*m_template, m_firstPageTitle);
        for (const auto& [title, id] : m_pages) {
            if (const ui::DialogTemplate* more = ui::findDialog(id))
                addTab(*more, title);
        }
    }
    QWidget* previous = nullptr;
    for (const QPointer<QWidget>& control : ordered) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
    m_keyboard = ui::DialogKeyboard(ordered);
}

void CDialog::linkLabels(const std::vector<QPointer<QWidget>>& controls)
{
    // A label's access key leads to the control after it; with that control as its buddy, the
    // label shows the key underlined instead of the "&". With nowhere to lead, the "&" goes.
    const ui::DialogKeyboard keyboard(controls);
    for (const QPointer<QWidget>& control : controls) {
        auto* label = qobject_cast<QLabel*>(control.data());
        if (!label || (ui::dialogControlStyle(label) & SS_NOPREFIX) || !label->text().contains(u'&'))
            continue;
        if (QWidget* buddy = keyboard.nextTabStop(label, false))
            label->setBuddy(buddy);
        else
            label->setText(label->text().remove(u'&'));
    }
}

void CDialog::controlClicked(QWidget* control)
{
    auto radio = m_radioGroups.find(control);
    if (radio != m_radioGroups.end()) {
        // An automatic radio button checks itself and clears the others of its group.
        for (const auto& [other, group] : m_radioGroups) {
            if (group == radio->second)
                static_cast<QAbstractButton*>(const_cast<QWidget*>(other))->setChecked(other == control);
        }
    }
    SendMessage(WM_COMMAND, MAKEWPARAM(WORD(ui::dialogControlId(control)), BN_CLICKED), 0);
}

void CDialog::focusFirstTabStop()
{
    if (QWidget* control = m_keyboard.nextTabStop(nullptr, false))
        control->setFocus(Qt::TabFocusReason);
}

QWidget* CDialog::GetDlgItem(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.data();
}

void CDialog::SetDlgItemText(int id, const QString& text)
{
    CDialogItem control;
    control.Attach(GetDlgItem(id));
    control.SetWindowText(text);
}

QString CDialog::GetDlgItemText(int id) const
{
    CDialogItem control;
    control.Attach(GetDlgItem(id));
    return control.GetWindowText();
}

void CDialog::CheckDlgButton(int id, int check)
{
    CButton button;
    button.Attach(GetDlgItem(id));
    button.SetCheck(check);
}

UINT CDialog::IsDlgButtonChecked(int id) const
{
    CButton button;
    button.Attach(GetDlgItem(id));
    return button.GetCheck();
}

void CDialog::CheckRadioButton(int first, int last, int check)
{
    for (const auto& [id, control] : m_controls) {
        if (id >= first && id <= last)
            CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
    }
}

int CDialog::GetCheckedRadioButton(int first, int last) const
{
    for (const auto& [id, control] : m_controls) {
        if (id >= first && id <= last && IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    }
    return 0;
}
