#pragma once
// What every test process shares: a private registry file and the build's folders.

#include <filesystem>
#include <string>

namespace testenv {

// The build folder (bin/, lib/, components.txt). The build the test was compiled in.
std::filesystem::path buildDir();
// A fresh temporary folder, removed at process exit.
std::filesystem::path makeTempDir(const std::string& tag);
// Points WAVORY_REGISTRY at a new empty file in a temporary folder and gives its path. Both test
// mains call it before the first test, so no test process reaches the user's registry.
std::filesystem::path useFreshRegistry();
// Points WAVORY_MACHINE_REGISTRY at a file that does not exist, so an installed package's
// machine registrations never show in a test; each test main calls it first.
void hideMachineRegistry();
// [any thread] A media file the ffmpeg tool makes from recipe (its arguments before the output
// name); extension ("flac", "mkv") picks the container. Made once per test run and shared by every
// test process of it: read or copy the file, never change it. The folder is emptied at the start
// of each ctest run (the wavory_test_media fixture). Throws std::runtime_error when ffmpeg fails.
std::filesystem::path sharedMedia(const std::string& recipe, const std::string& extension);
// Where sharedMedia keeps its files.
std::filesystem::path sharedMediaFolder();
// text in single quotes for the shell.
std::string shellQuote(const std::string& text);
// Runs regsvr [-u] on a library of the build (bin/regsvr); gives its exit status.
int regsvr(const std::filesystem::path& library, bool unregister = false);
// Path of lib<name>.so in the build's lib folder.
std::filesystem::path library(const std::string& name);

} // namespace testenv
