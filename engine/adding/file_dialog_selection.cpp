/*
 * Cuts the dialog's buffer into its strings, then turns those strings into full paths, the second
 * step relying on the folder standing first.
 */
#include "engine/adding/file_dialog_selection.h"

#include "engine/adding/find_files.h"

QStringList SplitFileDialogSelection(std::u16string_view buffer)
{
    QStringList parts;
    while (!buffer.empty() && buffer.front() != u'\0') {
        const std::size_t end = std::min(buffer.find(u'\0'), buffer.size());
        // Not QString::fromUtf16: it drops a leading U+FEFF, which can begin a file name.
        parts.append(QString(reinterpret_cast<const QChar*>(buffer.data()), static_cast<qsizetype>(end)));
        // The last string may lack its NUL; end + 1 would then pass the buffer's size, which
        // remove_prefix does not allow.
        buffer.remove_prefix(std::min(end + 1, buffer.size()));
    }
    return parts;
}

QStringList SelectedFilePaths(const QStringList& selection)
{
    if (selection.size() <= 1)
        return selection;
    QStringList paths;
    paths.reserve(selection.size() - 1);
    for (qsizetype i = 1; i < selection.size(); ++i)
        paths.append(JoinPath(selection.front(), selection.at(i)));
    return paths;
}
