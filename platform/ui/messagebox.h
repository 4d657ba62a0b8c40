#pragma once
// Message boxes from any thread, without Qt in the caller. This library needs QtCore only.
//
// With a GUI (a program with widgets that installed its presenter, on a real display) the box is
// modal and shown on the GUI thread; a caller on another thread waits until the user closes it,
// so the GUI thread must never wait for that caller. Without a GUI (tests, the command-line host, no display) the box goes to the sink:
// by default one line on standard error and the first button's answer. A sink once set takes
// every box, GUI or not, so tests can read what would have been shown.

#include "platform/ui/window.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONHAND = MB_ICONERROR;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// [any thread] Shows text under caption with the buttons and icon of type; gives the button
// chosen (IDOK, IDCANCEL, IDYES, IDNO). owner may be null. Null text or caption count as empty.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
#define MessageBox MessageBoxW

namespace ui {

struct MessageBoxRecord {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
    // False for what a component only tells its host (tellCapture): never shown to the user.
    bool shown = true;
};

// Receives every message box while set; gives the answer. Called on the caller's thread,
// possibly on several threads at once.
using MessageBoxSink = std::function<int(const MessageBoxRecord&)>;

// Shows a box where the program has a display: the answer, or nothing when it cannot be shown.
using MessageBoxPresenter = std::function<std::optional<int>(const MessageBoxRecord&)>;

// [any thread, before the first box] Installs the presenter of a program with widgets
// (platform/ui's CWinApp installs presentMessageBoxOnGui); without one, boxes go to standard error.
void setMessageBoxPresenter(MessageBoxPresenter presenter);

// [any thread] Installs sink (an empty one restores the default behaviour); gives the previous.
MessageBoxSink setMessageBoxSink(MessageBoxSink sink);

// The answer a box gives when nobody chooses: its first button.
int defaultMessageBoxAnswer(UINT type);

// While it lives, every box shown on the thread that made it is kept here, neither shown nor sunk,
// and answered with its first button: a caller that runs a component on its own thread learns what
// the component would have told the user. The innermost of nested captures takes the boxes.
//
//   ui::MessageBoxCapture told;     // [the calling thread] from here on
//   encoder->Open();                // a box it shows lands in told.boxes()
//
// [any thread] tellCapture keeps text for the innermost capture on the calling thread as a record
// that is not to be shown; without a capture it does nothing. For a component that shows the user
// nothing of its own but lets its host know why it failed.
void tellCapture(std::u16string_view text, std::u16string_view caption);

class MessageBoxCapture {
public:
    MessageBoxCapture();
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    // [the creating thread] The boxes kept so far, in order.
    const std::vector<MessageBoxRecord>& boxes() const { return m_boxes; }
    // [the creating thread] Called by MessageBoxW for a box shown on this thread.
    void keep(const MessageBoxRecord& record) { m_boxes.push_back(record); }

private:
    MessageBoxCapture* m_outer;
    std::vector<MessageBoxRecord> m_boxes;
};

} // namespace ui
