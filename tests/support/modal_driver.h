#pragma once
// Drives modal dialogs in tests, whichever module made them: each script runs inside the modal
// loop of the next dialog that opens, in order. A dialog with no script left is cancelled and
// counted as a failure; a dialog still open some seconds after its script is cancelled too, so a
// test fails instead of hanging.

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

class QWidget;

namespace testenv {

class ModalDriver final : public QObject {
public:
    using Script = std::function<void(QDialog*)>;

    ModalDriver();
    ~ModalDriver() override;

    // Queues a script for the next dialog that opens without one.
    ModalDriver& then(Script script);
    // Dialogs that opened so far, and scripts not yet used.
    int dialogsSeen() const { return m_seen; }
    int scriptsLeft() const { return static_cast<int>(m_scripts.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::deque<Script> m_scripts;
    int m_seen = 0;
};

// The control with the template id in dialog; fails the test when there is none.
QWidget* dialogControl(QDialog* dialog, int id);
// A left click in the middle of the control, as the user's.
void clickControl(QDialog* dialog, int id);

} // namespace testenv
