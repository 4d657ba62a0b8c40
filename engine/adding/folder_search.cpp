/*
 * Searches the given folders in turn and flattens what is found into two parallel lists, so files
 * and addedFolders must grow together. The counts of left-out paths add up over the folders. A
 * stop discards everything gathered so far.
 */
#include "engine/adding/folder_search.h"

namespace {

bool becomesRow(const FoundEntry& entry)
{
    return !(entry.find.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

} // namespace

FolderSearchOutcome SearchFoldersForFiles(const QStringList& folders, const std::atomic_bool& stopRequested)
{
    FolderSearchOutcome outcome;
    for (const QString& folder : folders) {
        FindFilesResult found = FindFilesRecursive(folder, QStringLiteral("*.*"), &stopRequested);
        outcome.pathsTooLong += found.pathsTooLong;
        outcome.foldersUnreadable += found.foldersUnreadable;
        // A stop that comes after the last folder was visited leaves found.stopped false, so the
        // flag is read again here.
        if (found.stopped || stopRequested.load()) {
            outcome = FolderSearchOutcome{};
            outcome.stopped = true;
            return outcome;
        }
        for (FoundEntry& entry : found.entries) {
            if (becomesRow(entry)) {
                outcome.files.append(JoinPath(entry.folder, entry.find.name));
                outcome.addedFolders.append(folder);
            }
            // Releases the entry once its path is built, so the texts are not all held twice.
            entry = FoundEntry{};
        }
    }
    return outcome;
}

QString FolderToSearch(const QString& chosen)
{
    if (!chosen.startsWith(u'/'))
        return {};
    QString folder = chosen;
    // The size test keeps the root: "/music//" becomes "/music", while "//" becomes "/".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString PathsLeftOutMessage(int count, int unreadable)
{
    QString tooLong;
    if (count == 1)
        tooLong = QStringLiteral("1 file or folder was left out: its path is too long.");
    else if (count > 1)
        tooLong = QStringLiteral("%1 files or folders were left out: their paths are too long.").arg(count);
    QString cannotRead;
    if (unreadable == 1)
        cannotRead = QStringLiteral("1 folder was left out: it cannot be read.");
    else if (unreadable > 1)
        cannotRead = QStringLiteral("%1 folders were left out: they cannot be read.").arg(unreadable);
    // At least one text is empty here, so joining them adds no stray space.
    if (tooLong.isEmpty() || cannotRead.isEmpty())
        return tooLong + cannotRead;
    return tooLong + u' ' + cannotRead;
}
