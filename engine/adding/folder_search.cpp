/*
 * Turns folders into the files, and then the rows, to add to the list. SearchFoldersForFiles
 * searches each folder, filters the entries and drops the images that a sheet found with them
 * already covers; AppendFoundRows then turns that outcome into rows in portions limited by time.
 * The lists files and addedFolders run in parallel, so a change to one needs the same change to
 * the other.
 */
#include "engine/adding/folder_search.h"
#include "engine/adding/sheet_rows.h"
#include "platform/base/staged_file.h"
#include "platform/shell/native_path.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

bool becomesRow(const FoundEntry& entry)
{
    if (entry.find.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return false;
    // An output still being written, or the part of one a killed run left: never a source.
    return !base::isStagedName(entry.find.name.toStdString());
}

// outputFolder as the search of folder would spell it, when it lies below folder; else empty. The
// search enters no link, so every folder it meets is spelled folder + real names below it.
QString outputFolderAsMet(const QString& folder, const QString& outputFolder)
{
    if (outputFolder.isEmpty())
        return {};
    const QString searched = shell::resolvedPath(folder);
    const QString output = shell::resolvedPath(outputFolder);
    if (searched.isEmpty() || output.isEmpty() || output == searched)
        return {};
    // The closing slash keeps "/music2" from counting as a folder below "/music".
    const QString prefix = searched.endsWith(u'/') ? searched : searched + u'/';
    if (!output.startsWith(prefix))
        return {};
    // Puts the part below the searched folder back onto its given spelling. If "/home/link"
    // resolves to "/data" and the output to "/data/out", the result is "/home/link/out".
    return JoinPath(folder, output.mid(prefix.size()));
}

} // namespace

FolderSearchOutcome SearchFoldersForFiles(const QStringList& folders, const std::atomic_bool& stopRequested,
                                          const QStringList& outputFolders)
{
    FolderSearchOutcome outcome;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString& folder = folders.at(i);
        // value gives an empty text past the end of the list, which leaves nothing out.
        const QString leaveOut = outputFolderAsMet(folder, outputFolders.value(i));
        FindFilesResult found = FindFilesRecursive(folder, QStringLiteral("*.*"), &stopRequested, leaveOut);
        outcome.pathsTooLong += found.pathsTooLong;
        outcome.foldersUnreadable += found.foldersUnreadable;
        // The second test catches a stop set after the last folder was listed. The counts gathered
        // so far are dropped with the files.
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
            // Frees each entry as soon as its path is built, so entries and paths are not all held
            // at once.
            entry = FoundEntry{};
        }
    }
    // An image beside its sheet is added as the sheet's tracks only.
    const QSet<QString> images = SheetImagesAmong(outcome.files);
    if (!images.isEmpty()) {
        // Copied for its counts; the two lists are then rebuilt together.
        FolderSearchOutcome kept = outcome;
        kept.files.clear();
        kept.addedFolders.clear();
        for (qsizetype i = 0; i < outcome.files.size(); ++i) {
            // SheetImagesAmong stores absolute paths, so the file is compared in that same form.
            if (!images.contains(QFileInfo(outcome.files.at(i)).absoluteFilePath())) {
                kept.files.append(outcome.files.at(i));
                kept.addedFolders.append(outcome.addedFolders.at(i));
            }
        }
        return kept;
    }
    return outcome;
}

qsizetype AppendFoundRows(const FolderSearchOutcome& found, qsizetype next, qint64 budgetNs,
                          const std::atomic_bool& stopRequested, std::vector<FoundRow>& rows)
{
    QElapsedTimer clock;
    clock.start();
    while (next < found.files.size() && !stopRequested.load()) {
        for (AddedRow& row : RowsOfAddedFile(found.files.at(next)))
            rows.push_back(FoundRow{std::move(row), found.addedFolders.value(next)});
        ++next;
        // Checked after a file's rows are added, so even a budget of 0 moves on by one file and a
        // sheet's tracks stay in one portion.
        if (budgetNs >= 0 && clock.nsecsElapsed() >= budgetNs)
            break;
    }
    return next;
}

QString FolderToSearch(const QString& chosen)
{
    if (!chosen.startsWith(u'/'))
        return {};
    QString folder = chosen;
    // "/music//" becomes "/music", while "/" keeps its only slash.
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
    // With one text at most, joining gives that text or an empty one, without a stray space.
    if (tooLong.isEmpty() || cannotRead.isEmpty())
        return tooLong + cannotRead;
    return tooLong + u' ' + cannotRead;
}
