#pragma once
// Codes frames on worker threads and gives them back in frame order. Frames share nothing, so the
// coded bytes are the same whatever the number of threads.
//
//   FramePipeline frames(format, threads, write);
//   frames.submit(pcm, blocks);   ...        // may write every frame coded before it, in order
//   frames.drain();                          // waits for the rest and writes it
//
// With one thread, every frame is coded during its submit on the caller's thread and no thread is
// started. Otherwise at most two frames more than workers are held (their PCM and coded bytes).

#include "codecs/ape/frame_bytes.h"
#include "codecs/ape/frame_encoder.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ape {

class FramePipeline {
public:
    // [caller's thread] Receives each coded frame in frame order; false when it could not be stored.
    using Writer = std::function<bool(const FrameBytes& frame)>;

    // [caller's thread] Starts up to `threads` workers (fewer when the system gives fewer; none for
    // 1 or less). Throws std::bad_alloc; nothing is then left running.
    FramePipeline(const StreamFormat& format, int threads, Writer write);
    // [caller's thread] Stops and joins the workers; frames not yet written are dropped.
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // [caller's thread] Codes `blocks` blocks of pcm, which is read only during the call. Waits
    // while every slot is taken. ERROR_SUCCESS, ERROR_IO_WRITE when the writer failed, or
    // ERROR_INSUFFICIENT_MEMORY; after a failure the pipeline is not to be used again.
    int submit(const std::uint8_t* pcm, std::uint32_t blocks);
    // [caller's thread] Waits for every submitted frame and writes it. Outcomes as submit.
    int drain();
    // Workers running: 0 when frames are coded on the caller's thread.
    int workers() const { return int(m_workers.size()); }

private:
    enum class SlotState { Free, Queued, Coded, Failed };
    struct Slot {
        std::vector<std::uint8_t> pcm;
        std::uint32_t blocks = 0;
        FrameBytes coded;
        SlotState state = SlotState::Free;
    };
    struct Worker {
        FrameBytes scratch;
        std::unique_ptr<FrameEncoder> encoder;
        std::thread thread;
    };

    void stop();
    void work(Worker& worker);
    int writeOldest();
    Slot& slot(std::uint64_t frame) { return m_slots[frame % m_slots.size()]; }

    StreamFormat m_format;
    Writer m_write;
    // Used when no worker runs.
    FrameBytes m_scratch;
    std::unique_ptr<FrameEncoder> m_encoder;

    std::vector<Slot> m_slots;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_coded;
    // Frame counts; m_written <= m_nextToCode <= m_submitted. Guarded by m_mutex except
    // m_written, which only the caller's thread uses.
    std::uint64_t m_submitted = 0;
    std::uint64_t m_nextToCode = 0;
    std::uint64_t m_written = 0;
    bool m_stopping = false;
};

} // namespace ape
