#pragma once
// The exit statuses of wavory-convert.

inline constexpr int kExitSuccess = 0;     // every row ended "done!" or "skip"
inline constexpr int kExitRowFailed = 1;   // a row ended "failed", or a file was left out;
                                           // --list-encoders: the list could not be read in full
inline constexpr int kExitUsage = 2;       // the command line cannot be carried out
inline constexpr int kExitInterrupted = 130; // Ctrl+C (128 + SIGINT)
