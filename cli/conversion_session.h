#pragma once
// One run of wavory-convert on the headless frame: the rows are added as Add File(s) and Add Folder
// add them, in the order of the command line; Begin Convert starts the batch; each row's state is
// watched as the driver writes it, and a row's line is written when it ends. The session decides
// nothing about a row itself: states, files and outcomes are the engine's.

#include "cli/headless_frame.h"
#include "cli/row_reporter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>

struct EncodeJob;

class ConversionSession : public QObject {
public:
    // paths: absolute, in command-line order. The frame must outlive the session or report its
    // destruction through onDestroyed (the session sets it).
    ConversionSession(CHeadlessFrame* frame, QStringList paths, RowReporter& reporter);
    ~ConversionSession() override;

    // [GUI thread] Starts adding rows; the batch follows, and the frame is closed at its end.
    void start();
    // [GUI thread] Ctrl+C: the frame is closed as the window closes (Stop Convert, then it waits for
    // a running encode worker). Rows not yet added are not added.
    void interrupt(int signal);
    // [GUI thread, after the event loop has ended] Writes the lines still held back.
    void finish();

    // Which file a path named when the row created it: another process may later put its own file
    // under the same name (after the row's WAV was deleted, say), and that one is not the row's.
    struct FileId {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 bornSec = 0; // birth time where the file system keeps one: inode numbers are reused
        quint32 bornNsec = 0;
        bool operator==(const FileId&) const = default;
    };

    // The signal that ended the run, 0 when none.
    int interruptedBy() const { return m_interruptedBy; }
    // Files and folders left out for their path length, and folders that cannot be read.
    int pathsLeftOut() const { return m_pathsLeftOut; }

private:
    struct Step {
        bool folders;
        QStringList paths;
    };
    struct RowTrack {
        QString source;
        QString wavPath;      // the WAV file the batch wrote for the row, empty when none
        FileId wavId;         // that file as the row created it
        FileId outputId;      // the encoded file as its worker reported it
        std::shared_ptr<EncodeJob> job;
        QString endState;     // empty until the row has ended
        QString reason;       // the reason the row keeps beside its end state
    };

    void nextStep();
    void afterSearch();
    void beginConvert();
    void watchList();
    void stateWritten(int row, const QString& state);
    void tick();
    void flushEndedRows(bool final);
    QStringList filesOf(RowTrack& track) const;
    void closeFrame();
    void frameDestroyed();

    CHeadlessFrame* m_frame;
    RowReporter& m_reporter;
    std::deque<Step> m_steps;
    bool m_searching = false;
    bool m_converting = false;
    bool m_closing = false;
    int m_interruptedBy = 0;
    int m_pathsLeftOut = 0;
    std::map<int, RowTrack> m_rows;
    int m_nextRowToReport = 0;
    QTimer m_timer;
};
