#pragma once
// BatchSettings: what a batch asks of the user's settings, each at the moment it is needed (never
// cached, so a change applies from the next row or stage on). StoredBatchSettings answers from the
// settings store.

#include "platform/media/pcm_output_format.h"

#include <QString>

#include <optional>
#include <string>

class BatchSettings;

// [GUI thread] The folder the output of a source in sourceFolder, found under addedFolder (empty
// when added on its own), goes into under settings now: the output folder (its kept folders below
// it included), or the source's own folder.
QString OutputFolderFor(const BatchSettings& settings, const QString& sourceFolder, const QString& addedFolder);

class BatchSettings {
public:
    virtual ~BatchSettings() = default;

    // [GUI thread] The folder the output of a source in sourceFolder goes into.
    virtual QString OutputFolderFor(const QString& sourceFolder) const = 0;
    // [GUI thread] The display name of the encoder to use; nothing means no encoding.
    virtual std::optional<std::u16string> ChosenEncoder() const = 0;
    // [GUI thread] Whether a WAV file the batch wrote goes once its encode has succeeded.
    virtual bool DeleteWavAfterEncode() const = 0;
    // [GUI thread] Whether the source's tags and cover art are copied into each output.
    virtual bool CopyTagsIntoOutput() const = 0;
    // [GUI thread] Whether the output goes into one folder with each file's path below the folder
    // it was added with kept there (false when the output goes beside each source).
    virtual bool KeepFoldersBelowOutput() const = 0;
    // [GUI thread] The PCM the WAV file is made in; each part 0 keeps the source's.
    virtual PcmOutputFormat WavFormat() const { return {}; }
    // [GUI thread] The pattern output names are made from (name_pattern.h); empty: each output is
    // named after its source.
    virtual QString NamePattern() const { return {}; }
    // [GUI thread] Whether names made from the pattern are always fit for FAT, exFAT and NTFS (else
    // only on such a file system).
    virtual bool SafeNamesAlways() const { return false; }
    // [GUI thread] Whether a row whose output name is taken is skipped (else numbered).
    virtual bool SkipExistingOutput() const { return false; }
};
