/*
 * Hands copied PCM frames to worker threads through a ring of slots and passes the coded bytes to
 * the writer on the submitting thread, in frame order. submit queues a frame, a worker claims the
 * next uncoded one and marks its slot coded or failed, and writeOldest waits for the oldest slot
 * before freeing it. The mutex guards the shared counts and the hand-over of slots, while coding
 * and writing run outside it. When no worker runs, submit codes and writes the frame directly.
 */
#include "codecs/ape/frame_pipeline.h"

#include "codecs/ape/ape_compress.h"

#include <new>
#include <system_error>

namespace ape {

FramePipeline::FramePipeline(const StreamFormat& format, int threads, Writer write)
    : m_format(format),
      m_write(std::move(write))
{
    if (threads <= 1) {
        m_encoder = makeFrameEncoder(m_format, m_scratch);
        return;
    }
    // Every worker codes one frame while the caller fills the next and a coded one waits to be
    // written: more slots would only hold more memory (4.7 MB a frame of CD audio at level 5000).
    m_slots.resize(std::size_t(threads) + 2);
    try {
        for (int i = 0; i < threads; ++i) {
            auto worker = std::make_unique<Worker>();
            worker->encoder = makeFrameEncoder(m_format, worker->scratch);
            Worker& started = *worker;
            m_workers.push_back(std::move(worker));
            // The worker is already in m_workers, so stop() can join it if a later step throws. If
            // the system refuses a thread, its entry is taken off again and the workers already
            // running carry on.
            try {
                started.thread = std::thread([this, &started] { work(started); });
            } catch (const std::system_error&) {
                m_workers.pop_back();
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // The destructor does not run when the constructor throws, so threads already started are
        // joined here.
        stop();
        throw;
    }
    if (m_workers.empty()) {
        m_slots = {};
        m_encoder = makeFrameEncoder(m_format, m_scratch);
    }
}

FramePipeline::~FramePipeline() { stop(); }

void FramePipeline::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    for (auto& worker : m_workers)
        if (worker->thread.joinable())
            worker->thread.join();
    m_workers.clear();
}

void FramePipeline::work(Worker& worker)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return m_stopping || m_nextToCode < m_submitted; });
        if (m_stopping)
            return;
        // Claimed under the lock, so no two workers take the same frame. With 4 workers there are
        // 6 slots, and frame 7 uses slot 1.
        Slot& job = slot(m_nextToCode++);
        lock.unlock();
        // The slot's PCM stays untouched until this frame has been written.
        bool coded = true;
        try {
            worker.scratch.clear();
            worker.encoder->encode(job.pcm.data(), job.blocks);
        } catch (const std::bad_alloc&) {
            coded = false;
        }
        lock.lock();
        // Only contents are exchanged: the encoder stays bound to the same scratch object, which
        // is cleared before its next frame.
        if (coded)
            job.coded.swap(worker.scratch);
        job.state = coded ? SlotState::Coded : SlotState::Failed;
        m_coded.notify_one();
    }
}

int FramePipeline::writeOldest()
{
    Slot& oldest = slot(m_written);
    {
        std::unique_lock lock(m_mutex);
        m_coded.wait(lock, [&oldest] { return oldest.state != SlotState::Queued; });
    }
    // No worker touches a coded slot until it is queued again.
    if (oldest.state == SlotState::Failed)
        return ERROR_INSUFFICIENT_MEMORY;
    const bool written = m_write(oldest.coded);
    oldest.state = SlotState::Free;
    ++m_written;
    return written ? ERROR_SUCCESS : ERROR_IO_WRITE;
}

int FramePipeline::submit(const std::uint8_t* pcm, std::uint32_t blocks)
{
    const std::size_t bytes = std::size_t(blocks) * m_format.blockAlign();
    if (m_workers.empty()) {
        try {
            m_scratch.clear();
            m_encoder->encode(pcm, blocks);
        } catch (const std::bad_alloc&) {
            return ERROR_INSUFFICIENT_MEMORY;
        }
        return m_write(m_scratch) ? ERROR_SUCCESS : ERROR_IO_WRITE;
    }

    // The ring is full: with 6 slots, frame 6 needs slot 0, so frame 0 must be written first.
    if (m_submitted - m_written == m_slots.size())
        if (int error = writeOldest())
            return error;
    Slot& next = slot(m_submitted);
    try {
        // Needs no lock, because workers cannot claim this slot until m_submitted grows.
        next.pcm.assign(pcm, pcm + bytes);
    } catch (const std::bad_alloc&) {
        return ERROR_INSUFFICIENT_MEMORY;
    }
    next.blocks = blocks;
    {
        const std::lock_guard lock(m_mutex);
        next.state = SlotState::Queued;
        ++m_submitted;
    }
    m_queued.notify_one();

    // Frames already coded go out now, so the file grows while the workers run.
    for (;;) {
        {
            const std::lock_guard lock(m_mutex);
            // Only a queued slot ends the loop early; a failed one goes on to writeOldest, which
            // returns its error.
            if (m_written == m_submitted || slot(m_written).state == SlotState::Queued)
                return ERROR_SUCCESS;
        }
        if (int error = writeOldest())
            return error;
    }
}

int FramePipeline::drain()
{
    while (m_written < m_submitted)
        if (int error = writeOldest())
            return error;
    return ERROR_SUCCESS;
}

} // namespace ape
