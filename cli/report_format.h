#pragma once
// What wavory-convert writes: the line of a row that has ended, and the live line on a terminal.

#include <QString>
#include <QStringList>

#include <vector>

// A path as one field of a line: backslash, tab, carriage return and line feed written as \\, \t,
// \r and \n, so every line has the same fields whatever the file names hold.
QString EscapeField(const QString& text);

// "state<TAB>source[<TAB>file]...[<TAB>reason: text]\n", fields escaped. Files are absolute paths,
// so they always start with "/"; the reason, when the row keeps one, is the last field and starts
// with kReasonPrefix, so the columns scripts read (state, source, files) stay as they were.
QString RowEndLine(const QString& state, const QString& source, const QStringList& files,
                   const QString& reason = {});

inline constexpr char16_t kReasonPrefix[] = u"reason: ";

// A row in progress and its state text.
struct RunningRow {
    QString name;
    QString state;
};

struct LiveProgress {
    int rowsEnded = 0;
    int rowsTotal = 0;
    // The rows in progress, one per busy engine; none between rows.
    std::vector<RunningRow> running;
    // The batch's overall progress ("41 % · 2:31 left"); empty: not shown.
    QString overall;
};

// The live line, at most width columns (width < 20 is taken as 20): a bar of the rows ended, the
// count, the overall progress after " · " (when there is one), then each row (after " | " when the
// overall progress is shown) in progress and its state, separated by " | ", each name shortened from the
// left to its share of the room; a row with no room left shows as "+N more".
QString LiveLine(const LiveProgress& progress, int width);
