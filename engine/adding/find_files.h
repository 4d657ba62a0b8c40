#pragma once
// The folder search behind Add Folder: every entry of a folder tree, collected before any row is added.

#include "platform/shell/directory.h"

#include <QString>

#include <atomic>
#include <vector>

// One result of FindFilesRecursive. folder is the folder the entry was found in, as it was searched
// (no trailing separator unless it is the root); entries of one folder share its text.
struct FoundEntry {
    QString folder;
    shell::DirectoryEntry find;
};

struct FindFilesResult {
    std::vector<FoundEntry> entries;
    // Entries left out because their full path passes the platform's path limit; a folder left out
    // counts once, whatever it holds.
    int pathsTooLong = 0;
    // Folders that could not be read (no permission, gone meanwhile): their entries are missing.
    int foldersUnreadable = 0;
    // The search was asked to stop before it had visited every folder; entries is incomplete.
    bool stopped = false;
};

// folder followed by name, with one separator between them unless folder already ends with one.
QString JoinPath(const QString& folder, const QString& name);

// [any thread] Depth-first: each folder's own entries (sorted by name, dot-files included) before
// those of its subfolders, subfolders in the same order. Entries match pattern ('*' and '?', letter
// case ignored; "*.*" matches every name, with or without a dot). Symbolic links are listed but never
// entered; folders that cannot be read contribute nothing but their count. stopRequested, when given, is read before
// each folder is enumerated. An empty folder argument searches nothing. A subfolder whose path, as
// the search spells it (folder, "/", names), is leaveOut is neither listed nor entered.
FindFilesResult FindFilesRecursive(const QString& folder, const QString& pattern,
                                   const std::atomic_bool* stopRequested = nullptr, const QString& leaveOut = {});
