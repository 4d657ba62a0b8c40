#pragma once
// StoredBatchSettings: a batch's settings read from the settings store (settings/app_settings.h),
// each at the moment it is asked, so the Options dialog's changes and a settings overlay apply
// from the next row or stage on.

#include "engine/batch/batch_settings.h"

class StoredBatchSettings final : public BatchSettings {
public:
    // [GUI thread] "Folder" when "FolderOpt" is set and "Folder" is not empty, else sourceFolder itself.
    QString OutputFolderFor(const QString& sourceFolder) const override;
    // [GUI thread] "Encoder"; absent or empty (what Options stores when no encoder is chosen) gives nothing.
    std::optional<std::u16string> ChosenEncoder() const override;
    // [GUI thread] "DeleteWAV" present and not 0.
    bool DeleteWavAfterEncode() const override;
    // [GUI thread] "CopyTags" absent or not 0.
    bool CopyTagsIntoOutput() const override;
    // [GUI thread] "KeepFolders" not 0, with "FolderOpt" not 0 and "Folder" not empty.
    bool KeepFoldersBelowOutput() const override;
    // [GUI thread] "SampleRate", "BitsPerSample", "Channels" (GetWavFormat).
    PcmOutputFormat WavFormat() const override;
    // [GUI thread] "NamePattern"; absent gives empty.
    QString NamePattern() const override;
    // [GUI thread] "SafeNames" is 1.
    bool SafeNamesAlways() const override;
    // [GUI thread] "ExistingOutput" is 1.
    bool SkipExistingOutput() const override;
    // [GUI thread] "FilesAtOnce": how many rows the window converts at once; absent or 0 gives 1.
    int FilesAtOnce() const;
};
