#pragma once
// What a folder search gives the frame: the files to append as rows, in order, and what was left out.

#include "engine/adding/find_files.h"
#include "engine/adding/sheet_rows.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

struct FolderSearchOutcome {
    // Full paths of the files found, in the order their rows are appended.
    QStringList files;
    // The folder searched (as given) that each file was found under, by the index of files.
    QStringList addedFolders;
    // Files and folders left out because their path passes the platform's limit.
    int pathsTooLong = 0;
    // Folders left out because they cannot be read.
    int foldersUnreadable = 0;
    // The search was stopped; files is then empty, since a partial tree adds no rows.
    bool stopped = false;
};

// [any thread] Searches each folder in turn with the pattern "*.*" and keeps the entries that become
// rows: everything that is no folder, no device or pipe (opening one of those could block) and no
// unfinished output (base::isStagedName), links to files included. Memory: the whole result of one folder's search is held until it is turned into
// paths, as the search must end before the first row.
// outputFolders, by the index of folders (missing or empty: none): the folder the batch writes that
// folder's files into. When it lies below the folder searched (links resolved), it is left out with
// all it holds, so a batch never takes its own outputs of an earlier run for sources. The searched
// folder itself is always searched.
FolderSearchOutcome SearchFoldersForFiles(const QStringList& folders, const std::atomic_bool& stopRequested,
                                          const QStringList& outputFolders = {});

// One row of a folder search's files: the row, and the folder searched that its file was found under.
struct FoundRow {
    AddedRow row;
    QString addedFolder;
};

// [any thread; the folder search's] The rows of found.files from index next on, in order, appended
// to rows: a sheet or an image that may hold one is opened here, so the thread that appends the
// rows reads no file. Stops after the first file once budgetNs has passed (negative: no limit), at
// the end of the files, or when stopRequested is set. Gives the index of the first file left.
qsizetype AppendFoundRows(const FolderSearchOutcome& found, qsizetype next, qint64 budgetNs,
                          const std::atomic_bool& stopRequested, std::vector<FoundRow>& rows);

// The folder as the search should see it: no trailing separator unless it is the root. Empty when
// the text is no absolute path (an item with no file-system path gives an empty text).
QString FolderToSearch(const QString& chosen);

// The status-bar text that says how many paths were left out for their length and how many
// folders because they cannot be read; empty when none were.
QString PathsLeftOutMessage(int count, int unreadable = 0);
