#pragma once
// AlbumGain: the album ReplayGain of a batch. An album is the rows of one source folder with one
// album tag (rows without one belong to no album). Once the last row of a folder in the batch has
// ended, each album there is measured as a whole from its done rows' meters (a row that failed or
// was cancelled is no part of it) and every output of it gets the album's fields beside its own,
// re-tagged on a thread of its own through a copy renamed over it, and only while it is still the
// file its row wrote.
//
// Use (GUI thread):
//   AlbumGain albums(onIdle);           // onIdle: told each time a re-tagging ends
//   albums.Begin(rows);                 // the rows this batch takes; none of an earlier batch
//   albums.RowEnded(key, end.measured); // every row of the batch, started or not, as it ends
//   albums.RowsRemoved(rows);           // rows the host removed meanwhile
//   albums.IsRunning();                 // re-tagging still runs: the batch has not ended
// Nothing waits for a thread: one that still runs when the object goes ends by itself.

#include "engine/batch/batch_rows.h"
#include "engine/batch/file_identity.h"
#include "engine/driver/loudness_meter.h"
#include "tags/source_tags.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// A row done with its loudness measured, as its album needs it.
struct MeasuredRow {
    QString folder; // the source's folder
    QString album;  // the source's album tag; empty: none
    QString source;
    QString output; // the output that carries the row's tags
    // The fields the row's tag step put over the source's (a track's sheet): the re-tagging keeps them.
    std::vector<tags::SourceField> overrides;
    FileIdentity identity; // that output as its row left it
    std::shared_ptr<const LoudnessMeter> meter;
};

class AlbumGain {
public:
    // [GUI thread] onIdle is called on the GUI thread once a re-tagging has ended.
    explicit AlbumGain(std::function<void()> onIdle);
    // [GUI thread] A re-tagging that still runs is told nothing more.
    ~AlbumGain();
    AlbumGain(const AlbumGain&) = delete;
    AlbumGain& operator=(const AlbumGain&) = delete;

    // [GUI thread] The batch takes the rows for which taken(row) holds; what an earlier batch left
    // is forgotten.
    void Begin(const BatchRows& rows, const std::function<bool(int row)>& taken);
    // [GUI thread] The row of key has ended; measured: its figures when it is part of an album.
    // The folder's albums are re-tagged once it was the folder's last row.
    void RowEnded(RowKey key, std::shared_ptr<const MeasuredRow> measured);
    // [GUI thread] The host removed rows: those of the batch no longer there count as ended.
    void RowsRemoved(const BatchRows& rows);
    // [GUI thread] An album's outputs are being re-tagged.
    bool IsRunning() const { return m_running > 0; }

private:
    void FolderEnded(const QString& folder);
    void RowGone(RowKey key);
    void RetagEnded();

    // What a re-tagging thread reaches its owner through, while there is one.
    struct Link {
        std::mutex mutex;
        AlbumGain* owner = nullptr;
    };

    std::function<void()> m_onIdle;
    std::unordered_map<RowKey, QString> m_pending;
    std::unordered_map<QString, int> m_pendingInFolder;
    std::unordered_map<QString, std::vector<std::shared_ptr<const MeasuredRow>>> m_measured;
    int m_running = 0;
    std::shared_ptr<Link> m_link = std::make_shared<Link>();
    // Owns the ends the threads post: they go with the object.
    QObject m_context;
};
