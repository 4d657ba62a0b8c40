#pragma once
// EncodeWorker: the encode stage of one row on a thread of its own. It reads the row's WAV file
// and feeds its samples, in blocks of 2048 bytes, to the encoder the driver found, writing
// "encoding %d%" into the row now and then, copies the source's tags into the finished output,
// and reports its end with its outcome. A row without an encoder runs only the tag step on its
// WAV file here, so tagging never runs on the GUI thread.
//
// The worker never touches the frame object: everything it needs is in its EncodeJob, which it
// shares with the frame, and it reaches the list and the frame only through their window handles
// (writes to a dead window change nothing). So the frame may go away while a worker still runs.

#include "encoders/contract/audio_encoder.h"
#include "platform/com/comptr.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// How an encode ended; travels as WM_ENCODE_DONE's wParam.
enum class EncodeOutcome : std::uintptr_t {
    Encoded = 0,          // the encoder closed a non-empty output file
    Stopped = 1,          // told to stop (the window closes): the partial output is removed
    WavNotOpened = 2,     // the WAV file could not be opened
    WavUnreadable = 3,    // no RIFF/WAVE header with integer PCM and a data chunk, or a read failed
    OutputNotCreated = 4, // no output file could be created, or named once whole
    OutputEmpty = 5,      // the encoder left its output empty (it cannot encode this, or failed)
    OutOfMemory = 6,      // a block could not be handed over
    NoSamples = 7,        // the WAV file holds no samples: nothing to encode, nothing written
    WavTagged = 8,        // no encoder: the tag step ran on the WAV file, which is the row's output
    OutputExists = 9,     // skipExisting: the output's name was taken when it was to be named;
                          // the output made is removed
};

struct EncodeJob {
    // The WAV file to read (the row's WAV when the worker starts).
    QString wavPath;
    // Whether the batch wrote wavPath (only then may the row's delete rule remove it).
    bool wavIsOurs = false;
    // The path the output is named from, its extension replaced with the encoder's ("/out/song.flac"
    // gives "/out/song.mp3" even when the WAV had to be "song (2).wav"); empty: wavPath itself.
    QString outputBase;
    // Set beside the source's decode when it gave less than the source states ("only 9.5 of 10.0 s
    // could be decoded"): the row then fails whatever the encode's outcome, keeping its files.
    QString shortReason;
    // The encoder; its one reference passes to the worker, which releases it on its own thread.
    com::ComPtr<IAudioEncoder> encoder;
    // The row encoded, whose state shows the progress; -1 once the frame has gone, so no row changes.
    std::atomic<int> row{-1};
    // Set to end the encode at the next block (the window is closing, an interrupt).
    std::atomic<bool> stopRequested{false};
    // [worker thread] Writes a state text into a row (a message sent to the list).
    std::function<void(int row, const QString& text)> writeState;
    // [worker thread] Reports the end (a message posted to the frame). Called exactly once.
    std::function<void(EncodeOutcome)> reportEnd;
    // Set by the worker just before it reports its end: from then on it only returns, so the thread
    // may be joined without waiting.
    std::atomic<bool> reported{false};
    // Set by the worker before each progress text: sample bytes read so far out of the WAV file's
    // size in bytes (for a progress that counts more than the text shows).
    std::atomic<std::uint64_t> bytesEncoded{0};
    std::atomic<std::uint64_t> bytesToEncode{0};

    // Set by the worker: the output file it made, under the name it published it ("song.mp3", or
    // "song (2).mp3" when the name was taken) once it was whole; empty until then and when it
    // made none. Until then the output is written under a staged name (output_paths.h).
    QString outputPath;
    // The output is given its name only, never a numbered one: when that name is taken the end is
    // OutputExists (the user keeps outputs that are there, and a batch run again skips them).
    bool skipExisting = false;
    // Set by the worker when it found the name taken (skipExisting); failureReason then says
    // "already converted: NAME".
    bool outputExists = false;
    // Set by the worker for every outcome but Encoded and WavTagged: one line saying why ("the
    // encoder wrote nothing", "cannot write to /out/song.mp3: Permission denied"). Read once it has
    // reported.
    QString failureReason;

    // The row's source, whose tags and cover art go into the output once it is complete; empty:
    // no tag step.
    QString tagSource;
    // No encoder: the worker only copies tagSource's tags into wavPath (a whole WAV file the batch
    // wrote, still under its staged name), then publishes it as wavFinalName and sets wavPath to
    // the name it took.
    bool tagWavOnly = false;
    QString wavFinalName;
    // Set by the worker before it reports: what the tag step could not carry over (one line), empty
    // when everything was copied or there was nothing to copy. Never a reason to fail the row: it
    // is the note kept beside the row's "done!".
    QString tagNotice;
    // Set by the worker before it encodes: how the encoder changes the audio it is given (an MP3
    // of more than two channels is mono), empty when it does not. A note like tagNotice.
    QString formatNotice;
};

// Sample bytes per WriteStream call, and the size of each block's array.
inline constexpr int kEncodeBlockSize = 2048;

// [any thread] The encode itself, start to end, on the calling thread: GetExtName, the output name,
// the WAV's layout, a staged output file, Init, SetOutputFileName (the staged name), Open,
// WriteStream per block, Close, the tag step, publishing under the final name (job.outputPath).
// The encoder is released before it returns; on any outcome but Encoded job.failureReason says why
// and no output is left behind, staged or not. Used by EncodeWorker; tests call it directly.
EncodeOutcome RunEncode(EncodeJob& job);

// [any thread] The tag step alone on job.wavPath (job.tagWavOnly), then its publishing: WavTagged,
// whatever the tag step could do (job.tagNotice says what not); OutputNotCreated, the staged WAV
// removed, when it cannot be named. Used by EncodeWorker; tests call it directly.
EncodeOutcome RunTagWavOnly(EncodeJob& job);

// [worker thread] The thread procedure: RunEncode (or RunTagWavOnly), then job.reportEnd with the
// outcome.
void EncodeWorker(std::shared_ptr<EncodeJob> job);

// [GUI thread] Starts EncodeWorker on a new thread at once; the thread is given to the caller, who
// joins it only once the end was reported (a joined worker that has posted its end returns at once).
std::thread StartEncodeWorker(std::shared_ptr<EncodeJob> job);

// The progress text for a count of sample bytes read out of a file of fileSize bytes, or empty
// when this count shows none (only counts that are a multiple of 1000 do).
QString EncodeProgressText(std::uint64_t count, std::uint64_t fileSize);
