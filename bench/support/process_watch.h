#pragma once
// What the GUI benchmarks watch in their own process: resident memory and the longest stretch the
// GUI thread's event loop could not turn.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <string>

namespace benchwatch {

// A field of /proc/self/status given in kB ("VmRSS:", "VmHWM:"), in bytes; 0 when absent.
inline long statusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string key = field;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size())) * 1024;
    }
    return 0;
}

inline long residentBytes()
{
    return statusBytes("VmRSS:");
}

// The peak resident set (VmHWM), since the start or the last resetPeakResident.
inline long peakResidentBytes()
{
    return statusBytes("VmHWM:");
}

// The peak starts again from the present resident set.
inline void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// [GUI thread] The longest time between two ticks of a 1 ms timer on the GUI thread, from its
// construction on.
class LoopWatch {
public:
    LoopWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed());
            m_clock.restart();
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() const { return m_longest / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

} // namespace benchwatch
