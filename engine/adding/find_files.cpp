/*
 * Walks a folder tree and collects the entries whose names match a wildcard pattern, counting what
 * had to be left out. FindFilesRecursive makes one FolderWalk, whose search lists a folder, moves
 * its matches into the result and then calls itself for the subfolders among them. All levels
 * share the listing buffer and the result.
 */
#include "engine/adding/find_files.h"

namespace {

bool matchesFrom(const QString& name, qsizetype n, const QString& pattern, qsizetype p)
{
    for (; p < pattern.size(); ++p, ++n) {
        const QChar wanted = pattern.at(p);
        if (wanted == u'*') {
            // Tries each length the star could cover, from nothing to the rest of the name, hence
            // the <=. For "a*c" and "abc", "b" against "c" fails first, then "c" matches.
            for (qsizetype rest = n; rest <= name.size(); ++rest) {
                if (matchesFrom(name, rest, pattern, p + 1))
                    return true;
            }
            return false;
        }
        if (n >= name.size())
            return false;
        if (wanted != u'?' && wanted.toCaseFolded() != name.at(n).toCaseFolded())
            return false;
    }
    return n == name.size();
}

bool matchesPattern(const QString& name, const QString& pattern)
{
    // The platform's file search treats "*.*" as "every name", dot or not.
    if (pattern == u"*" || pattern == u"*.*")
        return true;
    return matchesFrom(name, 0, pattern, 0);
}

bool isFolderToEnter(const shell::DirectoryEntry& entry)
{
    // A link may point back to a folder above it, so entering links could make the walk endless.
    return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && !(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

class FolderWalk {
public:
    FolderWalk(const QString& pattern, const std::atomic_bool* stopRequested, const QString& leaveOut,
               FindFilesResult& result)
        : m_pattern(pattern),
          m_stopRequested(stopRequested),
          m_leaveOut(leaveOut),
          m_result(result)
    {
    }

    void search(const QString& folder)
    {
        // Once the flag is set, the calls still due in the folders above return here too.
        if (m_stopRequested && m_stopRequested->load()) {
            m_result.stopped = true;
            return;
        }
        if (!shell::enumerateDirectory(folder, m_listing)) {
            ++m_result.foldersUnreadable;
            return;
        }
        // Local to each call, because the recursion below refills m_listing.
        std::vector<QString> subfolders;
        for (shell::DirectoryEntry& entry : m_listing) {
            // Folders must match as well: one that does not is neither listed nor entered.
            if (!matchesPattern(entry.name, m_pattern))
                continue;
            if (!shell::fitsPathLimit(JoinPath(folder, entry.name))) {
                ++m_result.pathsTooLong;
                continue;
            }
            if (isFolderToEnter(entry)) {
                if (!m_leaveOut.isEmpty() && JoinPath(folder, entry.name) == m_leaveOut)
                    continue;
                // The name is copied before the entry is moved away below.
                subfolders.push_back(entry.name);
            }
            m_result.entries.push_back(FoundEntry{folder, std::move(entry)});
        }
        for (const QString& name : subfolders)
            search(JoinPath(folder, name));
    }

private:
    const QString& m_pattern;
    const std::atomic_bool* m_stopRequested;
    const QString& m_leaveOut;
    FindFilesResult& m_result;
    // One listing buffer for the whole walk: each folder's entries are moved out before recursing.
    std::vector<shell::DirectoryEntry> m_listing;
};

} // namespace

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

FindFilesResult FindFilesRecursive(const QString& folder, const QString& pattern, const std::atomic_bool* stopRequested,
                                   const QString& leaveOut)
{
    FindFilesResult result;
    if (folder.isEmpty())
        return result;
    FolderWalk(pattern, stopRequested, leaveOut, result).search(folder);
    return result;
}
