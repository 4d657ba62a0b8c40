/*
 * Watches the application's events for a modal dialog being shown and hands that dialog the oldest
 * queued script. The filter itself only posts the work to the event loop; a second timer, started
 * when the script returns, closes a dialog that stays open. A driver needs an existing
 * QApplication, and its destructor reports scripts that no dialog used.
 */
#include "support/modal_driver.h"

#include "platform/ui/dialog_controls.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace testenv {
namespace {
constexpr int kWatchdogMs = 10000;
} // namespace

ModalDriver::ModalDriver()
{
    qApp->installEventFilter(this);
}

ModalDriver::~ModalDriver()
{
    qApp->removeEventFilter(this);
    EXPECT_EQ(scriptsLeft(), 0) << "some dialogs never opened";
}

ModalDriver& ModalDriver::then(Script script)
{
    m_scripts.push_back(std::move(script));
    return *this;
}

bool ModalDriver::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (event->type() != QEvent::Show || !dialog || !dialog->isModal())
        return false;
    ++m_seen;
    // Stays empty when the queue has run out, which the posted call takes as an unexpected dialog.
    Script script;
    if (!m_scripts.empty()) {
        script = std::move(m_scripts.front());
        m_scripts.pop_front();
    }
    // Turns null when the dialog is deleted, which may happen before the watchdog looks.
    QPointer<QDialog> guard(dialog);
    // Queued, so it runs inside the dialog's own modal loop.
    QTimer::singleShot(0, dialog, [guard, script] {
        if (!script) {
            ADD_FAILURE() << "unexpected dialog \"" << guard->windowTitle().toStdString() << "\"";
            guard->reject();
            return;
        }
        script(guard);
        QTimer::singleShot(kWatchdogMs, guard, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "dialog \"" << guard->windowTitle().toStdString() << "\" left open";
                guard->reject();
            }
        });
    });
    // The event is passed on, since the dialog still has to handle its own showing.
    return false;
}

QWidget* dialogControl(QDialog* dialog, int id)
{
    QWidget* control = ui::findDialogControl(dialog, id);
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

void clickControl(QDialog* dialog, int id)
{
    if (QWidget* control = dialogControl(dialog, id))
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

} // namespace testenv
