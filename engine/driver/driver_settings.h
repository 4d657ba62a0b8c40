#pragma once
// The settings the conversion driver reads, each at the moment it is needed (never cached, so a
// change in the Options dialog applies from the next row or stage on).

#include <QString>

#include <optional>
#include <string>

// [GUI thread] The folder the output of a source in sourceFolder goes into: sourceFolder itself
// unless "FolderOpt" is set and "Folder" is not empty.
QString OutputFolderFor(const QString& sourceFolder);

// [GUI thread] The display name of the encoder to use; nothing when "Encoder" is absent or empty
// (what the Options dialog stores when no encoder is chosen): no encoding then.
std::optional<std::u16string> ChosenEncoder();

// [GUI thread] "DeleteWAV" present and not 0.
bool DeleteWavAfterEncode();
