#pragma once
// Ctrl+C (and SIGTERM, SIGHUP) turned into a call on the GUI thread, so the batch is stopped by the
// same handlers the window uses, never from inside a signal handler.

#include <QObject>

#include <functional>
#include <vector>

class QSocketNotifier;

class InterruptWatcher : public QObject {
public:
    // [GUI thread] Installs the handlers; onSignal runs on the GUI thread for each signal caught.
    explicit InterruptWatcher(std::function<void(int signal)> onSignal);
    // Restores the default handlers.
    ~InterruptWatcher() override;

private:
    std::function<void(int)> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
    std::vector<int> m_installed;
};
