#pragma once
// What wavory-convert writes: the line of a row that has ended, and the live line on a terminal.

#include <QString>
#include <QStringList>

// A path as one field of a line: backslash, tab, carriage return and line feed written as \\, \t,
// \r and \n, so every line has the same fields whatever the file names hold.
QString EscapeField(const QString& text);

// "state<TAB>source[<TAB>file]...\n", fields escaped.
QString RowEndLine(const QString& state, const QString& source, const QStringList& files);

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
