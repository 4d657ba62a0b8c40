#pragma once
// The main program's dialog resources (About 100, Set Stats 130, Options 131 and its page 136,
// advertisement 133)
// and their control ids.

#include "resources/resource.h"

// Set Stats
inline constexpr int IDC_DONT_CONVERT = 1000;
inline constexpr int IDC_CONVERT = 1001;
// Options
inline constexpr int IDC_SAME_AS_SOURCE = 1003;
inline constexpr int IDC_SPECIAL_FOLDER = 1004;
inline constexpr int IDC_FOLDER = 1005;
inline constexpr int IDC_BROWSE_FOLDER = 1006;
inline constexpr int IDC_ENCODER = 1007;
inline constexpr int IDC_ENCODER_SETUP = 1008;
inline constexpr int IDC_DELETE_WAV = 1009;
inline constexpr int IDC_COPY_TAGS = 1010;
inline constexpr int IDC_KEEP_FOLDERS = 1011;
// Options, page "More": a list of 1 to the processors the process may use.
inline constexpr int IDC_FILES_AT_ONCE = 1020;
// Options, page "More": the format the WAV file is made in, each list first "Keep".
inline constexpr int IDC_SAMPLE_RATE = 1021;
inline constexpr int IDC_BITS_PER_SAMPLE = 1022;
inline constexpr int IDC_CHANNELS = 1023;
// Options, page "More": the pattern output names are made from and the example it gives, names
// safe for FAT always, what happens to an output name that is taken, ReplayGain.
inline constexpr int IDC_NAME_PATTERN = 1024;
inline constexpr int IDC_NAME_EXAMPLE = 1025;
inline constexpr int IDC_SAFE_NAMES = 1026;
inline constexpr int IDC_EXISTING_OUTPUT = 1027;
inline constexpr int IDC_REPLAY_GAIN = 1028;

// [GUI thread, at start-up] Registers the five templates in this module.
void registerWavoryDialogs();
