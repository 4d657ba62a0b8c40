#pragma once
// The open-file dialog and the folder browser, each replaceable by a test.

#include "platform/types/basic_types.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

class QWidget;

inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;

namespace shell {

// What the program asks of the open-file dialog. filter is in the platform's form:
// "description|patterns|...|" ended by a second '|', patterns separated by ';'.
struct OpenFileRequest {
    QWidget* owner = nullptr;
    QString filter;
    DWORD flags = 0;
};

// Gives the full paths of the files chosen; an empty list when the user cancelled.
using OpenFileChooser = std::function<QStringList(const OpenFileRequest&)>;
// Gives the item chosen; nullopt when the user cancelled. The item may have no local path.
using FolderChooser = std::function<std::optional<QUrl>(QWidget* owner, const QString& title)>;

// [GUI thread] Replace the dialogs (tests); an empty function puts the real dialog back.
void setOpenFileChooser(OpenFileChooser chooser);
void setFolderChooser(FolderChooser chooser);

// [GUI thread] Shows the open-file dialog modally and gives the selection in the platform's
// layout (openFileSelection), however many files were chosen; nullopt when the user cancelled.
std::optional<std::u16string> getOpenFileName(const OpenFileRequest& request);

// [GUI thread] Shows the folder browser modally with title above the tree, the whole name space
// reachable. nullopt when the user cancelled.
std::optional<QUrl> browseForFolder(QWidget* owner, const QString& title);

// [any thread] paths in the dialog's result layout: one path: it, NUL, NUL; several: their common
// folder, NUL, each path relative to it followed by NUL, then NUL; none: NUL, NUL. No length limit.
std::u16string openFileSelection(const QStringList& paths);

// [any thread] The Qt name filters for a filter in the platform's form. "*.*" becomes "*", since the
// platform's "*.*" matches every name, dot or not.
QStringList nameFiltersFromPattern(const QString& filter);

} // namespace shell
