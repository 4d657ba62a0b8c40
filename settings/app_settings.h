#pragma once
// The main program's persisted settings: six values under one key of HKEY_CURRENT_USER, read at
// the moment of use (nothing is cached) and written only by the Options dialog's OK.
// All functions run on the GUI thread; none shows anything to the user.

#include "platform/registry/registry.h"

#include <algorithm>
#include <string>
#include <vector>

// The key and the names of its values.
struct AppSettings {
    static constexpr const char16_t* KeyPath = u"Software\\Quorvane Technology\\Wavory";
    // REG_DWORD: 0 = output beside the source; anything else = into "Folder".
    static constexpr const char16_t* FolderOpt = u"FolderOpt";
    // REG_SZ: the output folder when "FolderOpt" is not 0, as typed or browsed.
    static constexpr const char16_t* Folder = u"Folder";
    // REG_SZ: the chosen encoder's display name; empty = none chosen; absent = no encoding.
    static constexpr const char16_t* Encoder = u"Encoder";
    // REG_DWORD: not 0 = delete the WAV file once the encoder has finished with it.
    static constexpr const char16_t* DeleteWAV = u"DeleteWAV";
    // REG_DWORD: 0 = leave outputs untagged; absent or anything else = copy the source's tags and
    // cover art into each output.
    static constexpr const char16_t* CopyTags = u"CopyTags";
    // REG_DWORD: not 0 = when the output goes into "Folder", a file found under an added folder
    // keeps its path below that folder there; absent or 0 = every output directly in "Folder".
    static constexpr const char16_t* KeepFolders = u"KeepFolders";
    // REG_DWORD: how many files the window converts at once; absent or 0 = 1.
    static constexpr const char16_t* FilesAtOnce = u"FilesAtOnce";
    // REG_DWORD each, applied when the WAV is made; absent, 0 or any other value keeps the
    // source's: the rate in Hz (8000 to 384000), the bits of a sample (16, 24), channels (1, 2).
    static constexpr const char16_t* SampleRate = u"SampleRate";
    static constexpr const char16_t* BitsPerSample = u"BitsPerSample";
    static constexpr const char16_t* Channels = u"Channels";
    // REG_SZ: the pattern output names are made from ("<albumartist>/<album>/<track> - <title>",
    // engine/driver/name_pattern.h); absent or empty = each output named after its source.
    static constexpr const char16_t* NamePattern = u"NamePattern";
    // REG_DWORD: 1 = output names always fit for FAT, exFAT and NTFS; absent or 0 = only when the
    // output folder lies on such a file system.
    static constexpr const char16_t* SafeNames = u"SafeNames";
    // REG_DWORD: 1 = a row whose output name is taken is skipped; absent or 0 = its output takes
    // the first free numbered name.
    static constexpr const char16_t* ExistingOutput = u"ExistingOutput";
    // REG_DWORD: 0 or absent = no ReplayGain; 1 = track gain; 2 = track and album gain.
    static constexpr const char16_t* ReplayGain = u"ReplayGain";

    // Limits of one enumerated value: the name with its NUL, and the data.
    static constexpr DWORD NameCapacity = 1024;
    static constexpr DWORD DataCapacity = 1024;
};

// One value as the enumeration returns it. data points into the enumeration buffer and is valid
// only while the record is being handled.
struct RawRegistryValue {
    std::u16string name;
    const BYTE* data;
    DWORD size;
    DWORD type;
};

struct DwordValue {
    std::u16string name;
    DWORD value;
};

struct StringValue {
    std::u16string name;
    std::u16string value;
};

// Append every REG_DWORD (4 bytes or more; the first four, little-endian) / every REG_SZ value
// of the key, in enumeration order; other types are passed over. The key is created when
// missing. The enumeration ends at the first value whose name (1023 characters) or data (1024
// bytes) does not fit. A REG_SZ is read up to its first NUL or the end of its data. Returns the
// status of opening the key (list unchanged) or of closing it.
LSTATUS ReadDwordValues(const std::u16string& keyPath, std::vector<DwordValue>& list);
LSTATUS ReadStringValues(const std::u16string& keyPath, std::vector<StringValue>& list);

// Stores every record in list order, replacing a value of the same name whatever its type:
// REG_DWORD of 4 bytes / REG_SZ of (length + 1) * 2 bytes. Returns the status of opening the key;
// the individual writes are not checked.
LSTATUS WriteDwordValues(const std::u16string& keyPath, const std::vector<DwordValue>& list);
LSTATUS WriteStringValues(const std::u16string& keyPath, const std::vector<StringValue>& list);

// The first record whose name equals name code unit by code unit (case-sensitive), or end.
template <class Record>
typename std::vector<Record>::const_iterator FindValue(const std::vector<Record>& list, std::u16string_view name)
{
    return std::find_if(list.begin(), list.end(), [name](const Record& r) { return r.name == name; });
}

// folder: on entry the source file's folder; on return the folder to write into, where empty
// means beside the source. "FolderOpt" absent: unchanged. 0: empty. Otherwise "Folder" as
// stored, or empty when there is none.
void GetOutputFolder(std::u16string& folder);

// "FilesAtOnce" as stored; absent or 0 gives 1.
int GetFilesAtOnce();

// "SampleRate", "BitsPerSample" and "Channels" as stored, each 0 (keep the source's) when absent
// or not one of the values they take.
struct WavFormatSetting {
    int rate = 0;
    int bits = 0;
    int channels = 0;
};
WavFormatSetting GetWavFormat();
