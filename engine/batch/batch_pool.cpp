// The batch pool: handing the rows to its engines, its stop and its end.

#include "engine/batch/batch_pool.h"

#include "engine/batch/batch_pool_engine.h"
#include "engine/batch/row_state.h"
#include "platform/base/processors.h"

#include <QTimer>

#include <algorithm>

BatchPool::BatchPool(BatchRows& rows, const BatchSettings& settings) : m_rows(rows), m_settings(settings) { }

BatchPool::~BatchPool() { Abandon(); }

void BatchPool::AddListener(BatchListener* listener) { m_listeners.push_back(listener); }

void BatchPool::RemoveListener(BatchListener* listener) { std::erase(m_listeners, listener); }

bool BatchPool::IsRunning() const
{
    return m_converting || m_albums.IsRunning()
           || std::any_of(m_engines.begin(), m_engines.end(), [](const auto& e) { return e->Driver().IsRunning(); });
}

bool BatchPool::IsRowInProgress(int row) const
{
    // Row() is -1 for an engine without a row, so a negative row must be refused first. An idle
    // engine can still hold the key of its last row, hence the running test.
    return row >= 0 && std::any_of(m_engines.begin(), m_engines.end(), [&](const auto& e) {
               return e->Driver().IsRunning() && e->Row() == row;
           });
}

QString BatchPool::OutputFolderOf(int row) const
{
    return OutputFolderFor(m_settings, m_rows.rowFolder(row), m_rows.addedFolderOf(row));
}

void BatchPool::Begin(int engines)
{
    if (IsRunning())
        return;
    // The engines of the last batch are all idle: their number may change between batches.
    const auto wanted = static_cast<std::size_t>(std::max(engines, 1));
    // Only shrinks, since growing here would leave null engines: going from 4 to 6 keeps the 4 and
    // the loop makes 2 more, going from 4 to 2 drops the last 2.
    m_engines.resize(std::min(m_engines.size(), wanted));
    while (m_engines.size() < wanted) {
        m_engines.push_back(std::make_unique<Engine>(*this));
        m_engines.back()->Window().m_observer = [this](UINT msg, WPARAM wParam, LPARAM lParam, bool after) {
            if (const auto observer = m_messageObserver)
                observer(msg, wParam, lParam, after);
        };
    }
    // Engines that encode at once share the processors rather than each taking them all.
    const int threads = std::max(1, base::processorsAvailable() / static_cast<int>(wanted));
    // The share rounds down: 8 processors over 3 engines give 2 threads each; 2 over 4 give 0,
    // raised to 1.
    for (const auto& engine : m_engines)
        engine->Driver().SetEncoderThreads(threads);
    const bool albums = m_settings.ReplayGain() == ReplayGainMode::Album;
    m_albums.Begin(m_rows,
                   [&](int row) { return albums && item_state::isPickedUpByBeginConvert(m_rows.rowState(row)); });
    m_nextRow = 0;
    m_converting = true;
    m_active = true;
    if (!m_listeners.empty()) {
        std::vector<int> rows;
        for (int row = 0, count = m_rows.rowCount(); row < count; ++row) {
            if (item_state::isPickedUpByBeginConvert(m_rows.rowState(row)))
                rows.push_back(row);
        }
        const bool encodes = m_settings.ChosenEncoder().has_value();
        Tell([&](BatchListener& l) { l.batchBegan(rows, encodes); });
    }
    m_feeding = true;
    for (const auto& engine : m_engines)
        Feed(*engine);
    m_feeding = false;
    // Needed when no row was left to convert or each one ended at once: no engine is then busy to
    // bring the end later.
    EndIfIdle();
}

namespace {

// Rows that end at once handed out in one turn of the event loop: a few milliseconds.
constexpr int kRowsPerTurn = 64;

} // namespace

void BatchPool::Feed(Engine& engine)
{
    int endedAtOnce = 0;
    while (m_converting && m_nextRow < m_rows.rowCount()) {
        if (endedAtOnce == kRowsPerTurn) {
            FeedLater(engine);
            return;
        }
        // Moved on before the row is converted, so a Stop or another Feed reached from inside
        // Convert() starts after this row and cannot take it twice.
        const int row = m_nextRow++;
        if (!item_state::isPickedUpByBeginConvert(m_rows.rowState(row)))
            continue;
        // True means the engine is busy, and its batchEnded() comes back here for the next row.
        // False means the row has already ended, so the loop goes on with the same engine.
        if (engine.Convert(m_rows.rowKey(row)))
            return;
        ++endedAtOnce;
    }
}

// The count of waiting feeds keeps EndIfIdle() from ending the batch while the engine idles
// between turns. With one engine and 200 rows that end at once, the turns take 64, 64, 64 and 8
// rows.
void BatchPool::FeedLater(Engine& engine)
{
    ++m_feedsWaiting;
    QTimer::singleShot(0, &m_feedContext, [this, &engine, ticket = m_feedTicket] {
        // A stale feed must leave before the decrement, as the count was zeroed when its ticket
        // lapsed and may now belong to a new batch. It must not touch the engine either, which a
        // later Begin() may have dropped.
        if (ticket != m_feedTicket)
            return;
        --m_feedsWaiting;
        Feed(engine);
        EndIfIdle();
    });
}

void BatchPool::EndIfIdle()
{
    if (m_feeding || m_feedsWaiting > 0
        || std::any_of(m_engines.begin(), m_engines.end(), [](const auto& e) { return e->Driver().IsRunning(); }))
        return;
    // Cleared before the album test: while outputs are still re-tagged the pool no longer counts
    // as converting but IsRunning() stays true, and the albums' callback enters here again.
    m_converting = false;
    if (m_albums.IsRunning())
        return;
    if (!m_active)
        return;
    m_active = false;
    Tell([](BatchListener& l) { l.batchEnded(); });
}

void BatchPool::Stop()
{
    if (!m_converting)
        return;
    // Must come before the engines stop: an engine that ends inside its driver's Stop() calls
    // Feed(), which would otherwise hand it a new row.
    m_converting = false;
    ++m_feedTicket;
    m_feedsWaiting = 0;
    // Holds back EndIfIdle() until the rows below are cancelled, so listeners hear every
    // rowEnded() of this loop before batchEnded().
    m_feeding = true;
    for (const auto& engine : m_engines)
        engine->Driver().Stop();
    // The rows the batch would still have converted. Rows the user left out ("don't convert") or
    // that are finished keep their state, so a later Begin Convert neither converts what was left
    // out nor a file twice.
    for (const int count = m_rows.rowCount(); m_nextRow < count; ++m_nextRow) {
        const int row = m_nextRow;
        if (!item_state::isPickedUpByBeginConvert(m_rows.rowState(row)))
            continue;
        m_rows.setRowReason(row, {});
        m_rows.setRowState(row, item_state::kCancel);
        const QString text = QString::fromUtf16(item_state::kCancel);
        Tell([&](BatchListener& l) { l.rowStateChanged(row, text); });
        const RowEnd end{row, RowOutcome::Cancelled, {}, {}, {}};
        Tell([&](BatchListener& l) { l.rowEnded(end); });
        m_albums.RowEnded(m_rows.rowKey(row), nullptr);
    }
    m_feeding = false;
    EndIfIdle();
}

bool BatchPool::StopForClose()
{
    Stop();
    bool idle = true;
    // The call stands left of &&, so each engine is asked to stop even after one has answered
    // false.
    for (const auto& engine : m_engines)
        idle = engine->Driver().StopForClose() && idle;
    // An album's re-tagging is let finish: it leaves no staged copy behind.
    return idle && !m_albums.IsRunning();
}

void BatchPool::Abandon()
{
    ++m_feedTicket;
    m_feedsWaiting = 0;
    for (const auto& engine : m_engines)
        engine->Driver().Abandon();
}

void BatchPool::RowsRemoved(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    // Counts the removed rows before the next one, which needs ascending indices: with next row 5
    // and rows 1, 3 and 7 removed, it becomes 3. Removing row 5 itself leaves 5, where the
    // following row now stands.
    m_nextRow -= static_cast<int>(std::lower_bound(rows.begin(), rows.end(), m_nextRow) - rows.begin());
    m_albums.RowsRemoved(m_rows);
    if (m_active)
        Tell([&](BatchListener& l) { l.rowsRemoved(rows); });
}

BatchPool::Engine::Engine(BatchPool& pool) : m_pool(pool), m_driver(*this, pool.m_settings)
{
    m_driver.AddListener(this);
}

BatchPool::Engine::~Engine()
{
    m_driver.RemoveListener(this); // the driver's own end abandons what still runs
}

// The driver sees a list of one row, always index 0; the key ties it to the real one. While
// m_starting is set, batchEnded() does nothing, so rows that end at once are taken by Feed()'s
// loop instead of by ever deeper calls.
bool BatchPool::Engine::Convert(RowKey key)
{
    m_key = key;
    m_starting = true;
    m_driver.Convert(0);
    m_starting = false;
    return m_driver.IsRunning();
}

int BatchPool::Engine::Row() const { return m_key == kNoRow ? -1 : m_pool.m_rows.rowOfKey(m_key); }

void BatchPool::Engine::setRowState(int, QStringView state)
{
    if (const int row = Row(); row >= 0)
        m_pool.m_rows.setRowState(row, state);
}

void BatchPool::Engine::setRowReason(int, const QString& reason)
{
    if (const int row = Row(); row >= 0)
        m_pool.m_rows.setRowReason(row, reason);
}

// Each piece of news names the engine's row as the list numbers it now; news of a row that is
// gone changes nothing.
void BatchPool::Engine::rowStarted(int)
{
    if (const int row = Row(); row >= 0)
        m_pool.Tell([&](BatchListener& l) { l.rowStarted(row); });
}

void BatchPool::Engine::rowLengthKnown(int, double seconds)
{
    if (const int row = Row(); row >= 0)
        m_pool.Tell([&](BatchListener& l) { l.rowLengthKnown(row, seconds); });
}

void BatchPool::Engine::rowStateChanged(int, const QString& state)
{
    if (const int row = Row(); row >= 0)
        m_pool.Tell([&](BatchListener& l) { l.rowStateChanged(row, state); });
}

void BatchPool::Engine::rowProgressed(int, const RowProgress& progress)
{
    if (const int row = Row(); row >= 0)
        m_pool.Tell([&](BatchListener& l) { l.rowProgressed(row, progress); });
}

void BatchPool::Engine::rowEnded(const RowEnd& end)
{
    RowEnd listEnd = end;
    listEnd.row = Row();
    if (listEnd.row >= 0)
        m_pool.Tell([&](BatchListener& l) { l.rowEnded(listEnd); });
    // Told by key and outside the test above, so the albums hear the end even of a row no longer
    // in the list.
    m_pool.m_albums.RowEnded(m_key, end.measured);
}

void BatchPool::Engine::finishingEncode()
{
    // Comes from each engine that is still encoding, so one Stop() may tell listeners several
    // times.
    m_pool.Tell([](BatchListener& l) { l.finishingEncode(); });
}

void BatchPool::Engine::batchEnded()
{
    if (m_starting)
        return;
    m_key = kNoRow;
    m_pool.Feed(*this);
    m_pool.EndIfIdle();
}
