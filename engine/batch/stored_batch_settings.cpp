#include "engine/batch/stored_batch_settings.h"
#include "settings/app_settings.h"

QString StoredBatchSettings::OutputFolderFor(const QString& sourceFolder) const
{
    std::u16string folder = sourceFolder.toStdU16String();
    GetOutputFolder(folder);
    return folder.empty() ? sourceFolder : QString::fromStdU16String(folder);
}

std::optional<std::u16string> StoredBatchSettings::ChosenEncoder() const
{
    std::vector<StringValue> strings;
    ReadStringValues(AppSettings::KeyPath, strings);
    const auto encoder = FindValue(strings, AppSettings::Encoder);
    if (encoder == strings.end() || encoder->value.empty())
        return std::nullopt;
    return encoder->value;
}

bool StoredBatchSettings::DeleteWavAfterEncode() const
{
    std::vector<DwordValue> numbers;
    ReadDwordValues(AppSettings::KeyPath, numbers);
    const auto deleteWav = FindValue(numbers, AppSettings::DeleteWAV);
    return deleteWav != numbers.end() && deleteWav->value != 0;
}

bool StoredBatchSettings::CopyTagsIntoOutput() const
{
    std::vector<DwordValue> numbers;
    ReadDwordValues(AppSettings::KeyPath, numbers);
    const auto copyTags = FindValue(numbers, AppSettings::CopyTags);
    return copyTags == numbers.end() || copyTags->value != 0;
}
