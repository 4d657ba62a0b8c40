/*
 * Shows the open-file dialog and the folder browser, or calls the replacement set for either, and
 * converts between Qt's lists and the platform's string layouts. getOpenFileName hands the request
 * to the chooser and the chosen paths to openFileSelection; the real dialog gets its filters from
 * nameFiltersFromPattern. The replacements live in unlocked static objects, so they are to be set
 * and used on one thread.
 */
#include "platform/shell/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace shell {

namespace {

// Returned by reference, so the setter changes the very object getOpenFileName tests and calls.
OpenFileChooser& openFileChooser()
{
    static OpenFileChooser chooser;
    return chooser;
}

FolderChooser& folderChooser()
{
    static FolderChooser chooser;
    return chooser;
}

QStringList showOpenFileDialog(const OpenFileRequest& request)
{
    QFileDialog dialog(request.owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                                : QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFiltersFromPattern(request.filter));
    // The description already shows its patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

std::optional<QUrl> showFolderBrowser(QWidget* owner, const QString& title)
{
    const QUrl chosen = QFileDialog::getExistingDirectoryUrl(owner, title);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

// paths must not be empty. Starts with the first file's folder and shortens it until it holds
// every path: /a/b/x and /a/c/y give /a. Asking for a '/' right after the folder keeps /a/b from
// matching /a/bc/x.
QString commonFolder(const QStringList& paths)
{
    QString folder = QFileInfo(paths.front()).path();
    for (const QString& path : paths) {
        while (!(path.size() > folder.size() && path.startsWith(folder)
                 && (folder.endsWith(u'/') || path.at(folder.size()) == u'/'))) {
            const qsizetype cut = folder.lastIndexOf(u'/');
            // No folder is left but the root.
            if (cut <= 0)
                return QStringLiteral("/");
            folder.truncate(cut);
        }
    }
    return folder;
}

} // namespace

void setOpenFileChooser(OpenFileChooser chooser)
{
    openFileChooser() = std::move(chooser);
}

void setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

std::optional<std::u16string> getOpenFileName(const OpenFileRequest& request)
{
    const QStringList chosen =
        openFileChooser() ? openFileChooser()(request) : showOpenFileDialog(request);
    if (chosen.isEmpty())
        return std::nullopt;
    return openFileSelection(chosen);
}

std::optional<QUrl> browseForFolder(QWidget* owner, const QString& title)
{
    return folderChooser() ? folderChooser()(owner, title) : showFolderBrowser(owner, title);
}

std::u16string openFileSelection(const QStringList& paths)
{
    QStringList parts;
    if (paths.size() == 1) {
        parts = paths;
    } else if (paths.size() > 1) {
        const QString folder = commonFolder(paths);
        // The root already ends with its slash, so 1 character is skipped; for /a it is 3, and
        // /a/b/x becomes b/x.
        const qsizetype skip = folder.endsWith(u'/') ? folder.size() : folder.size() + 1;
        parts.append(folder);
        for (const QString& path : paths)
            parts.append(path.mid(skip));
    }
    std::u16string layout;
    for (const QString& part : parts) {
        layout += part.toStdU16String();
        layout.push_back(u'\0');
    }
    layout.push_back(u'\0');
    // With no parts, this second NUL completes the empty layout.
    if (parts.isEmpty())
        layout.push_back(u'\0');
    return layout;
}

QStringList nameFiltersFromPattern(const QString& filter)
{
    const QStringList fields = filter.split(u'|');
    QStringList filters;
    // Takes description and patterns in pairs; the empty field after the closing '|' ends the
    // loop. "Audio|*.mp3;*.ogg||" gives the one filter "Audio (*.mp3 *.ogg)".
    for (qsizetype i = 0; i + 1 < fields.size() && !fields.at(i).isEmpty(); i += 2) {
        QStringList patterns = fields.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        }
        filters.append(fields.at(i) + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

} // namespace shell
