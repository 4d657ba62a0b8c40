/*
 * Carries the stored options into the dialog's members and, after OK, back into the settings.
 * Numbers and strings are each read in one batch and looked up by name; a name that is not found
 * leaves the member at the default the dialog class gives it. Flags and choices are narrowed to
 * values the dialog knows before it opens. DoModal then works on the members alone, so the
 * settings stay untouched until it has returned IDOK.
 */
#include "app/dialogs/options_command.h"

#include "app/dialogs/options_dlg.h"
#include "settings/app_settings.h"

void runOptionsCommand(CWnd* owner)
{
    COptionsDlg dlg(owner);

    std::vector<DwordValue> dwords;
    ReadDwordValues(AppSettings::KeyPath, dwords);
    // Goes into the "saved" member; the dialog copies it to m_folderChoice when it opens, and that
    // one is written back.
    if (auto it = FindValue(dwords, AppSettings::FolderOpt); it != dwords.end())
        dlg.m_savedFolderOpt = static_cast<std::int32_t>(it->value);
    // Any non-zero number counts as checked: a stored 7 becomes 1, and OK writes it back as 1.
    if (auto it = FindValue(dwords, AppSettings::DeleteWAV); it != dwords.end())
        dlg.m_deleteWav = it->value != 0 ? 1 : 0;
    if (auto it = FindValue(dwords, AppSettings::CopyTags); it != dwords.end())
        dlg.m_copyTags = it->value != 0 ? 1 : 0;
    if (auto it = FindValue(dwords, AppSettings::KeepFolders); it != dwords.end())
        dlg.m_keepFolders = it->value != 0 ? 1 : 0;
    // The files at once and the WAV format come through their own getters, not from the batch read
    // above.
    dlg.m_filesAtOnce = GetFilesAtOnce();
    const WavFormatSetting format = GetWavFormat();
    dlg.m_sampleRate = format.rate;
    dlg.m_bitsPerSample = format.bits;
    dlg.m_channels = format.channels;
    // Here only an exact 1 switches the option on, unlike the flags above: a stored 2 gives 0. The
    // next setting follows the same rule.
    if (auto it = FindValue(dwords, AppSettings::SafeNames); it != dwords.end())
        dlg.m_safeNames = it->value == 1 ? 1 : 0;
    if (auto it = FindValue(dwords, AppSettings::ExistingOutput); it != dwords.end())
        dlg.m_existingOutput = it->value == 1 ? 1 : 0;
    // 0 to 2 are the positions in the dialog's ReplayGain list; a stored 3 falls back to 0. A
    // longer list needs a higher limit here.
    if (auto it = FindValue(dwords, AppSettings::ReplayGain); it != dwords.end())
        dlg.m_replayGain = it->value <= 2 ? static_cast<int>(it->value) : 0;

    std::vector<StringValue> strings;
    ReadStringValues(AppSettings::KeyPath, strings);
    if (auto it = FindValue(strings, AppSettings::Folder); it != strings.end())
        dlg.m_savedFolder = QString::fromStdU16String(it->value);
    if (auto it = FindValue(strings, AppSettings::Encoder); it != strings.end())
        dlg.m_savedEncoder = QString::fromStdU16String(it->value);
    if (auto it = FindValue(strings, AppSettings::NamePattern); it != strings.end())
        dlg.m_namePattern = QString::fromStdU16String(it->value);

    if (dlg.DoModal() != IDOK)
        return;

    // Every number is written, changed or not, so names that were absent before exist after the
    // first OK.
    WriteDwordValues(AppSettings::KeyPath, {
                                               {AppSettings::FolderOpt, static_cast<DWORD>(dlg.m_folderChoice)},
                                               {AppSettings::DeleteWAV, static_cast<DWORD>(dlg.m_deleteWav)},
                                               {AppSettings::CopyTags, static_cast<DWORD>(dlg.m_copyTags)},
                                               {AppSettings::KeepFolders, static_cast<DWORD>(dlg.m_keepFolders)},
                                               {AppSettings::FilesAtOnce, static_cast<DWORD>(dlg.m_filesAtOnce)},
                                               {AppSettings::SampleRate, static_cast<DWORD>(dlg.m_sampleRate)},
                                               {AppSettings::BitsPerSample, static_cast<DWORD>(dlg.m_bitsPerSample)},
                                               {AppSettings::Channels, static_cast<DWORD>(dlg.m_channels)},
                                               {AppSettings::SafeNames, static_cast<DWORD>(dlg.m_safeNames)},
                                               {AppSettings::ExistingOutput, static_cast<DWORD>(dlg.m_existingOutput)},
                                               {AppSettings::ReplayGain, static_cast<DWORD>(dlg.m_replayGain)},
                                           });
    // An empty encoder name is stored for "(WAV only)"; the next opening selects that entry
    // because of it.
    WriteStringValues(AppSettings::KeyPath, {
                                                {AppSettings::Folder, dlg.m_folder.toStdU16String()},
                                                {AppSettings::Encoder, dlg.m_encoderName.toStdU16String()},
                                                {AppSettings::NamePattern, dlg.m_namePattern.toStdU16String()},
                                            });
}
