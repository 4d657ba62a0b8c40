#pragma once
// What wavory-convert writes: the line of a row that has ended, and the live line on a terminal.

#include <QString>
#include <QStringList>

// A path as one field of a line: backslash, tab, carriage return and line feed written as \\, \t,
// \r and \n, so every line has the same fields whatever the file names hold.
QString EscapeField(const QString& text);

// "state<TAB>source[<TAB>file]...[<TAB>reason: text]\n", fields escaped. Files are absolute paths,
// so they always start with "/"; the reason, when the row keeps one, is the last field and starts
// with kReasonPrefix, so the columns scripts read (state, source, files) stay as they were.
QString RowEndLine(const QString& state, const QString& source, const QStringList& files,
                   const QString& reason = {});

inline constexpr char16_t kReasonPrefix[] = u"reason: ";

struct LiveProgress {
    int rowsEnded = 0;
    int rowsTotal = 0;
    // The row in progress; empty between rows.
    QString name;
    QString state;
};

// The live line, at most width columns (width < 20 is taken as 20): a bar of the rows ended, the
// count, then the row in progress and its state, the name shortened from the left when it does not fit.
QString LiveLine(const LiveProgress& progress, int width);
