#pragma once
// COptionsDlg (template 131): where output goes, which encoder plug-in converts the WAV files
// further (and its own settings), whether the WAV file is deleted after encoding and whether
// the source's tags and cover art are copied into the output; on its page "More" how many files
// the window converts at once, the format the WAV file is made in, how outputs are named, what
// happens when an output is there, and ReplayGain (settings added later go there). The
// members are loaded from the settings before DoModal and written back by the caller on IDOK.

#include "platform/ui/dialog.h"

#include <QString>

#include <cstdint>

class COptionsDlg : public CDialog {
public:
    explicit COptionsDlg(CWnd* parent = nullptr);

    // "FolderOpt" as read; 0 when absent.
    std::int32_t m_savedFolderOpt = 0;
    // "Folder" as read; empty when absent.
    QString m_savedFolder;
    // 0: beside the source file; otherwise the special folder. From m_savedFolderOpt, then the radios.
    std::int32_t m_folderChoice = 0;
    // "Encoder" as read; empty when absent.
    QString m_savedEncoder;
    // The folder box's text.
    QString m_folder;
    // The plug-ins' display names, and first "(WAV only)" for no encoder (selected when "Encoder"
    // is empty or absent).
    CComboBox m_encoderList;
    // The selected encoder's display name; empty with no selection and for "(WAV only)".
    QString m_encoderName;
    // The check box: 1 checked, 0 cleared.
    int m_deleteWav = 0;
    // "Copy tags and cover art": 1 checked (also when the setting is absent), 0 cleared.
    int m_copyTags = 1;
    // "Keep the folder structure of added folders": 1 checked, 0 cleared (also when absent).
    int m_keepFolders = 0;
    // Page "More", "Convert [n] files at once": 1 to the processors the process may use (a stored
    // value beyond them shows as the most), then the choice.
    int m_filesAtOnce = 1;
    CComboBox m_filesAtOnceList;
    // Page "More", the WAV file's format, each 0 for "Keep" (the source's): the rate in Hz, the
    // bits of a sample, the channels. A stored rate the list lacks is added to it.
    int m_sampleRate = 0;
    int m_bitsPerSample = 0;
    int m_channels = 0;
    CComboBox m_sampleRateList;
    CComboBox m_bitsPerSampleList;
    CComboBox m_channelsList;
    // Page "More": "NamePattern" as the edit shows it (empty: each output named after its source),
    // with an example under it made from sample tags as a batch makes names.
    QString m_namePattern;
    // "SafeNames": 1 checked (names safe for FAT always), 0 cleared (only where the output folder
    // needs it).
    int m_safeNames = 0;
    // "ExistingOutput": 0 "Add a number", 1 "Skip the file"; "ReplayGain": 0 "Off", 1 "Track",
    // 2 "Track and album". A stored value out of range shows as the first entry.
    int m_existingOutput = 0;
    int m_replayGain = 0;
    CComboBox m_existingOutputList;
    CComboBox m_replayGainList;

    static const ui::MessageMap& messageMap();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    const ui::MessageMap& GetMessageMap() const override { return messageMap(); }

    void OnSameAsSource();
    void OnSpecialFolder();
    void OnBrowseFolder();
    void OnEncoderSetup();

private:
    void enableFolderControls(bool enable);
    // Shows under the pattern what it names a file with the sample tags.
    void showNameExample();
    bool isWavOnlySelected() const;
};
