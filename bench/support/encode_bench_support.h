#pragma once
// What the encoder benchmarks share: the music-like WAV they all encode, and CPU-time readings.

#include "codecs/lame_enc/mp3_check.h"
#include "support/test_environment.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/time.h>

namespace benchsupport {

// [any thread] Writes 60 s of pink noise and tones, 16-bit stereo, 44.1 kHz, to wav with the ffmpeg
// tool; throws when it cannot.
inline void writeMusicWav(const std::filesystem::path& wav)
{
    const std::string cmd =
        "ffmpeg -nostdin -loglevel error -y -filter_complex "
        "'anoisesrc=c=pink:a=0.25:d=60:seed=1:r=44100[n1];anoisesrc=c=pink:a=0.25:d=60:seed=2:r=44100[n2];"
        "aevalsrc=exprs=0.3*sin(2*PI*440*t)|0.3*sin(2*PI*660*t):s=44100:d=60[t];"
        "[n1][n2]amerge=inputs=2[n];[n][t]amix=inputs=2:normalize=0[out]' "
        "-map '[out]' -c:a pcm_s16le -bitexact " + testenv::shellQuote(wav.string());
    if (std::system(cmd.c_str()) != 0)
        throw std::runtime_error("ffmpeg could not write the WAV");
}

// [any thread] CPU time this process has used so far, in seconds.
inline double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

} // namespace benchsupport
