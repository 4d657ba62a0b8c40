#pragma once
// Writing to the terminal or pipe: UTF-8, unbuffered, and the usage-error form.

#include <QString>

// [any thread] text as UTF-8 on standard output / standard error, written at once.
void WriteOut(const QString& text);
void WriteErr(const QString& text);

// [any thread] Why a write to standard output failed (closed, full device), empty while none has.
QString OutputLostReason();

// [any thread] "wavory-convert: message" on standard error.
void Complain(const QString& message);

// Whether standard output is a terminal, and its width in columns (80 when unknown).
bool OutputIsTerminal();
int TerminalWidth();
