#pragma once
// What tests and benchmarks reach inside a batch pool beside its rows, settings and listeners:
// the engines' message windows and graphs, to watch messages and to put a fault in at a chosen
// moment. Nothing of the program includes this.

#include "engine/batch/batch_pool.h"
#include "engine/batch/batch_pool_engine.h"

#include <functional>

struct BatchTestAccess {
    using Observer = std::function<void(UINT msg, WPARAM wParam, LPARAM lParam, bool after)>;

    // [GUI thread] The engines of the last batch begun (none before the first).
    static int engineCount(const BatchPool& pool) { return static_cast<int>(pool.m_engines.size()); }
    // [GUI thread] Every engine's window, now and later, tells observer of each message (empty:
    // no more).
    static void watchMessages(BatchPool& pool, Observer observer) { pool.m_messageObserver = std::move(observer); }
    // [GUI thread] The message window of the engine that works on row; null when none does.
    static BatchMessageWindow* windowOf(BatchPool& pool, int row)
    {
        BatchPool::Engine* engine = engineOf(pool, row);
        return engine ? &engine->Window() : nullptr;
    }
    // [GUI thread] The decode graph of the engine that works on row; null when none does.
    static DecodeGraph* graphOf(BatchPool& pool, int row)
    {
        BatchPool::Engine* engine = engineOf(pool, row);
        return engine ? &engine->Driver().m_graph : nullptr;
    }
    // [GUI thread] The WAV file row's engine writes or encodes (its staged name while decoding);
    // empty when no engine works on it.
    static QString wavPathOf(BatchPool& pool, int row)
    {
        BatchPool::Engine* engine = engineOf(pool, row);
        return engine ? engine->Driver().m_wavPath : QString();
    }
    // [GUI thread] Whether an encode worker runs (of this batch or a stopped one).
    static bool workerRunning(const BatchPool& pool)
    {
        for (const auto& engine : pool.m_engines) {
            if (engine->Driver().IsWorkerRunning())
                return true;
        }
        return false;
    }
    // [GUI thread] Shows the commands as during a batch (or not) without one.
    static void setConverting(BatchPool& pool, bool converting) { pool.m_converting = converting; }

private:
    static BatchPool::Engine* engineOf(BatchPool& pool, int row)
    {
        for (const auto& engine : pool.m_engines) {
            if (engine->Driver().IsRunning() && engine->Row() == row)
                return engine.get();
        }
        return nullptr;
    }
};
