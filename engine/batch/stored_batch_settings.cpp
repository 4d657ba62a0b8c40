/*
 * Answers a batch's questions about its settings by looking them up again on every call. The
 * object holds no data of its own, so calls may come in any order and two calls may differ when
 * the store changed between them. Several methods read the values under the key into a vector and
 * search it by name; what an absent value means is decided in each method.
 */
#include "engine/batch/stored_batch_settings.h"
#include "settings/app_settings.h"

QString StoredBatchSettings::OutputFolderFor(const QString& sourceFolder) const
{
    // Goes in holding the source's folder, so that folder is the answer if the call leaves it
    // alone; the test below covers a string that comes back empty.
    std::u16string folder = sourceFolder.toStdU16String();
    GetOutputFolder(folder);
    return folder.empty() ? sourceFolder : QString::fromStdU16String(folder);
}

std::optional<std::u16string> StoredBatchSettings::ChosenEncoder() const
{
    std::vector<StringValue> strings;
    ReadStringValues(AppSettings::KeyPath, strings);
    const auto encoder = FindValue(strings, AppSettings::Encoder);
    // The end test must come first, as an end iterator may not be dereferenced.
    if (encoder == strings.end() || encoder->value.empty())
        return std::nullopt;
    return encoder->value;
}

bool StoredBatchSettings::DeleteWavAfterEncode() const
{
    std::vector<DwordValue> numbers;
    ReadDwordValues(AppSettings::KeyPath, numbers);
    const auto deleteWav = FindValue(numbers, AppSettings::DeleteWAV);
    // Absent means keep the WAV file, so deletion needs a stored number other than 0.
    return deleteWav != numbers.end() && deleteWav->value != 0;
}

bool StoredBatchSettings::CopyTagsIntoOutput() const
{
    std::vector<DwordValue> numbers;
    ReadDwordValues(AppSettings::KeyPath, numbers);
    const auto copyTags = FindValue(numbers, AppSettings::CopyTags);
    // The default is the reverse of DeleteWavAfterEncode: absent counts as yes, and only a stored
    // 0 turns copying off.
    return copyTags == numbers.end() || copyTags->value != 0;
}

int StoredBatchSettings::FilesAtOnce() const { return GetFilesAtOnce(); }

bool StoredBatchSettings::KeepFoldersBelowOutput() const
{
    std::vector<DwordValue> numbers;
    ReadDwordValues(AppSettings::KeyPath, numbers);
    const auto keep = FindValue(numbers, AppSettings::KeepFolders);
    if (keep == numbers.end() || keep->value == 0)
        return false;
    // Only where the output goes into one folder: beside the source there is no tree to keep.
    const auto folderOpt = FindValue(numbers, AppSettings::FolderOpt);
    if (folderOpt == numbers.end() || folderOpt->value == 0)
        return false;
    // FolderOpt alone is not enough: with an empty Folder the output still goes beside the source.
    std::vector<StringValue> strings;
    ReadStringValues(AppSettings::KeyPath, strings);
    const auto folder = FindValue(strings, AppSettings::Folder);
    return folder != strings.end() && !folder->value.empty();
}

PcmOutputFormat StoredBatchSettings::WavFormat() const
{
    const WavFormatSetting stored = GetWavFormat();
    // Filled by position, so the order rate, bits, channels has to match PcmOutputFormat.
    return {stored.rate, stored.bits, stored.channels};
}

namespace {

// The stored DWORD name, or otherwise when absent.
DWORD storedDword(const char16_t* name, DWORD otherwise)
{
    std::vector<DwordValue> numbers;
    ReadDwordValues(AppSettings::KeyPath, numbers);
    const auto value = FindValue(numbers, name);
    return value == numbers.end() ? otherwise : value->value;
}

} // namespace

QString StoredBatchSettings::NamePattern() const
{
    std::vector<StringValue> strings;
    ReadStringValues(AppSettings::KeyPath, strings);
    const auto pattern = FindValue(strings, AppSettings::NamePattern);
    return pattern == strings.end() ? QString() : QString::fromStdU16String(pattern->value);
}

// Only exactly 1 counts: an absent value reads as 0, and a stored 2 is off as well, unlike the
// tests against 0 above.
bool StoredBatchSettings::SafeNamesAlways() const { return storedDword(AppSettings::SafeNames, 0) == 1; }

bool StoredBatchSettings::SkipExistingOutput() const { return storedDword(AppSettings::ExistingOutput, 0) == 1; }
