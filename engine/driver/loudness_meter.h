#pragma once
// LoudnessMeter: the loudness (EBU R128 integrated, in LUFS) and true peak of one row's audio,
// measured from the samples as the WAV-writing filter writes them, so no second decode is needed:
// the loudness by GatingBlocks (gating_blocks.h), the true peak by TruePeak (true_peak.h). It measures on the
// streaming thread; its figures are read once the graph has stopped.
//
// Use:
//   auto meter = std::make_shared<LoudnessMeter>();   // [GUI thread] nothing allocated yet
//   graph.SetPcmObserver(meter.get()); graph.Run(...); // [streaming thread] pcmWritten
//   graph.Stop();                                       // no sample comes any more
//   meter->Figures();                                   // [any one thread] the track's figures
//   AlbumFigures({meter, ...});                         // the album of several measured rows

#include "platform/media/wave_dest.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

// What ReplayGain is made of: loudness in LUFS, true peak as a linear sample value (1.0: full scale).
struct LoudnessFigures {
    double loudness = 0;
    double peak = 0;
};

class LoudnessMeter final : public PcmObserver {
public:
    LoudnessMeter();
    // [any thread, no sample coming] Frees the measurement.
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // [streaming thread] Measures the samples. The first call fixes the format; samples in another
    // format later, or a state that cannot be made (out of memory, more channels than the measure
    // takes), leave the meter without figures.
    void pcmWritten(const WAVEFORMATEX& format, const BYTE* data, std::size_t length) override;

    // [after the last pcmWritten] The track's figures; none when nothing was measured, the
    // measurement failed, or the audio is too quiet to have a loudness (silence).
    std::optional<LoudnessFigures> Figures() const;

private:
    friend std::optional<LoudnessFigures> AlbumFigures(const std::vector<std::shared_ptr<const LoudnessMeter>>&);

    void measure(const BYTE* frames, std::size_t frameCount);

    // Owns the library's measuring state; null until the first samples.
    struct State;
    std::unique_ptr<State> m_state;
    WAVEFORMATEX m_format{};
    bool m_failed = false;
    // The start of a frame split between two calls.
    std::vector<BYTE> m_partial;
    std::vector<float> m_samples;
};

// [after the last pcmWritten of each] The album of the measured rows: the loudness of all their
// audio as one (gated together, not an average of the tracks' figures) and the highest peak. Meters
// without figures are left out; none when none is left or the whole is silence.
std::optional<LoudnessFigures> AlbumFigures(const std::vector<std::shared_ptr<const LoudnessMeter>>& meters);
