#pragma once
// Making the folder a row's output goes into when the folder structure is kept, so that nothing is
// ever written out of the output folder through a link that sits where a kept folder goes (or is
// put there while a batch runs).
//
// Call sequence: KeptFolderPath (output_paths.h) -> MakeKeptFolder before the row's first file is
// created, and again before each later file of the row (the encoded file) is.

#include <QString>

struct KeptFolderOutcome {
    bool made = false;
    // When not made: why, naming the folder ("... is a symbolic link: ...").
    QString reason;
};

// [any thread] Makes outputFolder as any output folder is made (the folders above it too; links
// there are the user's and followed), then each folder from there down to keptFolder one name at a
// time relative to the one above it (mkdirat, then openat with O_NOFOLLOW), so a link, a file or
// anything else in the way is refused, never followed. Finally keptFolder, as the batch names it, must
// still be the folder walked to. keptFolder is outputFolder or lies below it (KeptFolderPath);
// folders made stay when a later one fails.
KeptFolderOutcome MakeKeptFolder(const QString& outputFolder, const QString& keptFolder);
