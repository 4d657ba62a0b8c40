/*
 * Installs a recording callback for message boxes on construction and restores the previous one on
 * destruction, so sinks may nest as long as the inner one dies first.
 */
#pragma once
// Collects every message box shown while it lives (from any thread) instead of showing it.

#include "platform/ui/messagebox.h"

#include <mutex>
#include <vector>

class MessageSink {
public:
    MessageSink()
    {
        // The callback holds this, which is why the class cannot be copied.
        m_previous = ui::setMessageBoxSink([this](const ui::MessageBoxRecord& record) {
            std::lock_guard lock(m_mutex);
            m_records.push_back(record);
            return IDOK;
        });
    }
    ~MessageSink() { ui::setMessageBoxSink(m_previous); }
    MessageSink(const MessageSink&) = delete;
    MessageSink& operator=(const MessageSink&) = delete;

    std::vector<ui::MessageBoxRecord> records() const
    {
        std::lock_guard lock(m_mutex);
        return m_records;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<ui::MessageBoxRecord> m_records;
    ui::MessageBoxSink m_previous;
};
