/*
 * Offers a message box to its takers in order: the calling thread's innermost capture, the sink,
 * the presenter, then standard error. Sink and presenter are process-wide and share one mutex,
 * while captures are per thread and need no lock. A presenter may decline by giving no answer.
 */
#include "platform/ui/messagebox.h"

#include <QString>

#include <cstdio>
#include <mutex>

namespace ui {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

MessageBoxSink& currentSink()
{
    static MessageBoxSink sink;
    return sink;
}

MessageBoxPresenter& currentPresenter()
{
    static MessageBoxPresenter presenter;
    return presenter;
}

thread_local MessageBoxCapture* tCapture = nullptr;

int writeToStandardError(const MessageBoxRecord& record)
{
    std::fprintf(stderr, "%s: %s\n", QString::fromStdU16String(record.caption).toUtf8().constData(),
                 QString::fromStdU16String(record.text).toUtf8().constData());
    return defaultMessageBoxAnswer(record.type);
}

} // namespace

void setMessageBoxPresenter(MessageBoxPresenter presenter)
{
    std::lock_guard lock(sinkMutex());
    currentPresenter() = std::move(presenter);
}

MessageBoxSink setMessageBoxSink(MessageBoxSink sink)
{
    std::lock_guard lock(sinkMutex());
    MessageBoxSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

// The low four bits pick the buttons, so icon bits don't matter: MB_YESNO | MB_ICONERROR is 0x14,
// masked to 4, giving IDYES.
int defaultMessageBoxAnswer(UINT type) { return (type & 0x0F) == MB_YESNO ? IDYES : IDOK; }

MessageBoxCapture::MessageBoxCapture() : m_outer(tCapture) { tCapture = this; }

// Nested captures must end in reverse order of creation, on their own thread, or tCapture is left
// pointing at a dead one.
MessageBoxCapture::~MessageBoxCapture() { tCapture = m_outer; }

void tellCapture(std::u16string_view text, std::u16string_view caption)
{
    if (tCapture)
        tCapture->keep(MessageBoxRecord{nullptr, std::u16string(text), std::u16string(caption), MB_OK, false});
}

} // namespace ui

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    ui::MessageBoxRecord record{owner, text ? text : u"", caption ? caption : u"", type};
    if (ui::tCapture) {
        ui::tCapture->keep(record);
        return ui::defaultMessageBoxAnswer(type);
    }
    ui::MessageBoxSink sink;
    ui::MessageBoxPresenter presenter;
    {
        // Copied under the lock but called after its release, so a handler can itself show a box
        // or change the sink without deadlocking.
        std::lock_guard lock(ui::sinkMutex());
        sink = ui::currentSink();
        presenter = ui::currentPresenter();
    }
    if (sink)
        return sink(record);
    if (presenter) {
        if (const std::optional<int> answer = presenter(record))
            return *answer;
    }
    return ui::writeToStandardError(record);
}
