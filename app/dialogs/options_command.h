#pragma once
// The Options command: reads the four settings, runs the Options dialog and, on OK, writes all
// four back. Cancel writes nothing.

class CWnd;

// [GUI thread, COM initialised] owner: the dialog's owner window.
void runOptionsCommand(CWnd* owner);
