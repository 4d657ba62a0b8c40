/*
 * Counts down the rows each source folder still has in the batch and, at zero, groups that
 * folder's measured rows by album tag and works out the gain fields of each. The counting and the
 * figures stay on the GUI thread; a detached thread per folder only rewrites the files. It reports
 * back through a shared link that outlives the object, and the end is queued to the GUI thread.
 * Begin has to come before the row calls, since a key it did not record is ignored.
 */
#include "engine/batch/album_gain.h"

#include "engine/driver/gain_tags.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <map>
#include <system_error>
#include <thread>

namespace {

Q_LOGGING_CATEGORY(lcAlbums, "wavory.albums")

// One album's outputs with the fields each gets.
struct Retag {
    std::shared_ptr<const MeasuredRow> row;
    std::vector<tags::SourceField> fields;
};

// [worker thread] Each output that is still the file its row wrote gets its fields.
void retagAll(const std::vector<Retag>& retags)
{
    for (const Retag& retag : retags) {
        // The output may have been replaced or edited since its row ended; such a file is left
        // alone.
        if (FileIdentityOf(retag.row->output) != retag.row->identity) {
            qCInfo(lcAlbums).noquote() << "album gain not written:" << retag.row->output << "was changed";
            continue;
        }
        const QString notice = RetagOutput(retag.row->source, retag.row->output, retag.fields);
        if (!notice.isEmpty())
            qCInfo(lcAlbums).noquote() << "album gain not written:" << retag.row->output << notice;
    }
}

} // namespace

AlbumGain::AlbumGain(std::function<void()> onIdle) : m_onIdle(std::move(onIdle)) { m_link->owner = this; }

AlbumGain::~AlbumGain()
{
    // Waits at most for a thread that is just posting its end, not for its re-tagging. Later
    // threads find no owner, and an end already queued goes with m_context.
    const std::lock_guard lock(m_link->mutex);
    m_link->owner = nullptr;
}

void AlbumGain::RetagEnded()
{
    --m_running;
    if (m_onIdle)
        m_onIdle();
}

void AlbumGain::Begin(const BatchRows& rows, const std::function<bool(int row)>& taken)
{
    // m_running stays as it is: threads of an earlier batch still post their ends, each taking one
    // off.
    m_pending.clear();
    m_pendingInFolder.clear();
    m_measured.clear();
    for (int row = 0, count = rows.rowCount(); row < count; ++row) {
        if (!taken(row))
            continue;
        const QString folder = rows.rowFolder(row);
        m_pending.emplace(rows.rowKey(row), folder);
        ++m_pendingInFolder[folder];
    }
}

void AlbumGain::RowEnded(RowKey key, std::shared_ptr<const MeasuredRow> measured)
{
    const auto pending = m_pending.find(key);
    if (pending == m_pending.end())
        return;
    // Stored before RowGone, which may find this to be the folder's last row and use the list at
    // once.
    if (measured && !measured->album.isEmpty() && measured->folder == pending->second)
        m_measured[pending->second].push_back(std::move(measured));
    RowGone(key);
}

void AlbumGain::RowsRemoved(const BatchRows& rows)
{
    // Keys are gathered first because RowGone erases from the map being walked.
    std::vector<RowKey> gone;
    for (const auto& [key, folder] : m_pending) {
        if (rows.rowOfKey(key) < 0)
            gone.push_back(key);
    }
    for (const RowKey key : gone)
        RowGone(key);
}

void AlbumGain::RowGone(RowKey key)
{
    const auto pending = m_pending.find(key);
    // A copy, as the erase below destroys the entry. With three rows pending the count goes 3, 2,
    // 1, 0, and only the last step ends the folder.
    const QString folder = pending->second;
    m_pending.erase(pending);
    if (--m_pendingInFolder[folder] > 0)
        return;
    m_pendingInFolder.erase(folder);
    FolderEnded(folder);
}

void AlbumGain::FolderEnded(const QString& folder)
{
    const auto found = m_measured.find(folder);
    if (found == m_measured.end())
        return;
    std::map<QString, std::vector<std::shared_ptr<const MeasuredRow>>> albums;
    for (auto& row : found->second)
        albums[row->album].push_back(std::move(row));
    m_measured.erase(found);

    std::vector<Retag> retags;
    for (const auto& [album, rows] : albums) {
        std::vector<std::shared_ptr<const LoudnessMeter>> meters;
        for (const auto& row : rows)
            meters.push_back(row->meter);
        const std::optional<LoudnessFigures> whole = AlbumFigures(meters);
        if (!whole)
            continue;
        for (const auto& row : rows) {
            const std::optional<LoudnessFigures> track = row->meter->Figures();
            if (!track)
                continue;
            std::vector<tags::SourceField> fields = row->overrides;
            const std::vector<tags::SourceField> gain = GainFields(row->output, *track, whole);
            fields.insert(fields.end(), gain.begin(), gain.end());
            retags.push_back({row, std::move(fields)});
        }
    }
    if (retags.empty())
        return;
    ++m_running;
    try {
        std::thread([retags = std::move(retags), link = m_link] {
            retagAll(retags);
            // Held until the end is posted, so the owner cannot be destroyed between the check and
            // the call.
            const std::lock_guard lock(link->mutex);
            if (AlbumGain* owner = link->owner)
                QMetaObject::invokeMethod(
                    &owner->m_context, [owner] { owner->RetagEnded(); }, Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        // No thread started, so no end will arrive to take this one off.
        --m_running;
    }
}
