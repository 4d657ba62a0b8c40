/*
 * Runs the two-page Options dialog on members its caller has filled. OnInitDialog first lets the
 * data exchange attach the list members to their controls, then fills the lists and selects the
 * stored values. While the dialog is open, the radio handlers keep m_folderChoice current, and the
 * name example reads the controls directly. The saving exchange turns the selections back into
 * members for the caller. Lists with free values carry them as item data, while the plain choice
 * lists use the entry's position as the value.
 */
#include "app/dialogs/options_dlg.h"

#include "app/dialogs/encoder_names.h"
#include "encoders/contract/audio_encoder.h"
#include "engine/driver/find_encoder.h"
#include "engine/driver/name_pattern.h"
#include "platform/base/processors.h"
#include "platform/com/comptr.h"
#include "platform/shell/directory.h"
#include "platform/shell/file_dialogs.h"
#include "platform/shell/music_folder.h"
#include "resources/dialog_templates.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QUrl>

#include <algorithm>
#include <cstdint>

namespace {

// The encoder list's entry that stands for no encoder: WAV files only. Told apart by its item data,
// so a plug-in of the same name stays a plug-in.
constexpr char16_t kWavOnlyEntry[] = u"(WAV only)";
// Set on the "(WAV only)" entry alone; plug-in entries are given no item data here.
constexpr DWORD_PTR kWavOnlyData = 1;

// The format lists: each entry's value is its item data, "Keep" (0) first.
struct FormatEntry {
    // Shown in the list as Latin-1 text; the number beside it is what gets stored.
    const char* text;
    int value;
};
constexpr FormatEntry kSampleRates[] = {{"Keep", 0},         {"8000 Hz", 8000},     {"11025 Hz", 11025},
                                        {"16000 Hz", 16000}, {"22050 Hz", 22050},   {"32000 Hz", 32000},
                                        {"44100 Hz", 44100}, {"48000 Hz", 48000},   {"88200 Hz", 88200},
                                        {"96000 Hz", 96000}, {"176400 Hz", 176400}, {"192000 Hz", 192000}};
constexpr FormatEntry kBitsPerSample[] = {{"Keep", 0}, {"16", 16}, {"24", 24}};
constexpr FormatEntry kChannels[] = {{"Keep", 0}, {"Mono", 1}, {"Stereo", 2}};

// The position is the stored value, so reordering these texts would change the meaning of settings
// already saved. New choices belong at the end.
constexpr const char* kExistingOutputChoices[] = {"Add a number", "Skip the file"};
// Positions 0 to 2 match the range runOptionsCommand accepts; a fourth entry needs that check
// widened too.
constexpr const char* kReplayGainChoices[] = {"Off", "Track", "Track and album"};

// The tags the example under the name pattern is made from.
const std::vector<tags::SourceField>& sampleFields()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid and typing in the pattern box does not rebuild the list.
    static const std::vector<tags::SourceField> fields{{"artist", "Ada Lark"},   {"album_artist", "Ada Lark"},
                                                       {"album", "North Roads"}, {"title", "First Light"},
                                                       {"track", "3/12"},        {"disc", "1/2"},
                                                       {"date", "2021-04-02"},   {"genre", "Folk"},
                                                       {"composer", "Ada Lark"}};
    return fields;
}

// Fills list with choices, selecting value's (the first for a value out of range).
template <std::size_t N>
void fillChoiceList(CComboBox& list, const char* const (&choices)[N], int value)
{
    // Added in array order, because the position is read back as the value.
    for (const char* choice : choices)
        list.AddString(QString::fromLatin1(choice));
    // The test for a negative value comes first, and std::cmp_less compares the int with the
    // unsigned N without converting it. With three choices, 2 selects the last entry, while 3 and
    // -1 select the first.
    list.SetCurSel(value >= 0 && std::cmp_less(value, N) ? value : 0);
}

// Fills list with entries and selects value's, which is added (as "<value> Hz") when missing.
template <std::size_t N>
void fillFormatList(CComboBox& list, const FormatEntry (&entries)[N], int value)
{
    // -1 means that no entry has matched yet, since list positions start at 0.
    int selected = -1;
    for (const FormatEntry& entry : entries) {
        const int index = list.AddString(QString::fromLatin1(entry.text));
        // The value travels with the entry, so chosenValue can read it back without parsing the
        // text.
        list.SetItemData(index, static_cast<DWORD_PTR>(entry.value));
        if (entry.value == value)
            selected = index;
    }
    // A stored rate of 12000 matches no entry of kSampleRates, so "12000 Hz" is added with 12000
    // as its data and selected. Pressing OK then keeps the rate instead of replacing it.
    if (selected < 0) {
        selected = list.AddString(QStringLiteral("%1 Hz").arg(value));
        list.SetItemData(selected, static_cast<DWORD_PTR>(value));
    }
    list.SetCurSel(selected);
}

// Reads back the item data fillFormatList stored. With nothing selected it returns otherwise;
// callers pass the member's present value, which therefore stays as it is.
int chosenValue(const CComboBox& list, int otherwise)
{
    const int selected = list.GetCurSel();
    return selected == CB_ERR ? otherwise : static_cast<int>(list.GetItemData(selected));
}

} // namespace

COptionsDlg::COptionsDlg(CWnd* parent) : CDialog(IDD_OPTIONS, parent)
{
    // The second page has its own template, but its controls are reached by the same ID calls as
    // those of the first.
    addPage(QStringLiteral("General"), QStringLiteral("More"), IDD_OPTIONS_MORE);
}

const ui::MessageMap& COptionsDlg::messageMap()
{
    // Built once, on first use, and chained to CDialog's map, which gets the messages that have no
    // row here.
    static const ui::MessageMap map(&CDialog::messageMap(),
                                    {
                                        ui::onCommand(IDC_SAME_AS_SOURCE, &COptionsDlg::OnSameAsSource),
                                        ui::onCommand(IDC_SPECIAL_FOLDER, &COptionsDlg::OnSpecialFolder),
                                        ui::onCommand(IDC_BROWSE_FOLDER, &COptionsDlg::OnBrowseFolder),
                                        ui::onCommand(IDC_ENCODER_SETUP, &COptionsDlg::OnEncoderSetup),
                                    });
    return map;
}

// Runs in both directions: m_bSaveAndValidate is false when members go to the controls and true
// when they come back. The DDX_Control lines must precede any use of their list members. The
// folder radios are not exchanged here; their handlers set m_folderChoice.
void COptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FOLDER, m_folder);
    DDX_Control(pDX, IDC_ENCODER, m_encoderList);
    DDX_CBString(pDX, IDC_ENCODER, m_encoderName);
    // Must follow DDX_CBString, which has just put the entry's text, "(WAV only)", into the name.
    // Without the clearing, that text would be stored as if it were a plug-in's name.
    if (pDX->m_bSaveAndValidate && isWavOnlySelected())
        m_encoderName.clear();
    DDX_Check(pDX, IDC_DELETE_WAV, m_deleteWav);
    DDX_Check(pDX, IDC_COPY_TAGS, m_copyTags);
    DDX_Check(pDX, IDC_KEEP_FOLDERS, m_keepFolders);
    DDX_Control(pDX, IDC_FILES_AT_ONCE, m_filesAtOnceList);
    // Entry 0 stands for one file, so the third entry, position 2, gives 3. With no selection the
    // member keeps its value.
    if (pDX->m_bSaveAndValidate && m_filesAtOnceList.GetCurSel() >= 0)
        m_filesAtOnce = m_filesAtOnceList.GetCurSel() + 1;
    DDX_Control(pDX, IDC_SAMPLE_RATE, m_sampleRateList);
    DDX_Control(pDX, IDC_BITS_PER_SAMPLE, m_bitsPerSampleList);
    DDX_Control(pDX, IDC_CHANNELS, m_channelsList);
    DDX_Text(pDX, IDC_NAME_PATTERN, m_namePattern);
    DDX_Check(pDX, IDC_SAFE_NAMES, m_safeNames);
    DDX_Control(pDX, IDC_EXISTING_OUTPUT, m_existingOutputList);
    DDX_Control(pDX, IDC_REPLAY_GAIN, m_replayGainList);
    // Only on saving: when the dialog opens, the lists are still empty during the exchange, and
    // reading them would lose the stored choices.
    if (pDX->m_bSaveAndValidate) {
        m_sampleRate = chosenValue(m_sampleRateList, m_sampleRate);
        m_bitsPerSample = chosenValue(m_bitsPerSampleList, m_bitsPerSample);
        m_channels = chosenValue(m_channelsList, m_channels);
        m_existingOutput = m_existingOutputList.GetCurSel() >= 0 ? m_existingOutputList.GetCurSel() : 0;
        m_replayGain = m_replayGainList.GetCurSel() >= 0 ? m_replayGainList.GetCurSel() : 0;
    }
}

BOOL COptionsDlg::OnInitDialog()
{
    // The base class comes first; the list members used below need their controls attached.
    CDialog::OnInitDialog();

    m_folderChoice = m_savedFolderOpt;
    CheckRadioButton(IDC_SAME_AS_SOURCE, IDC_SPECIAL_FOLDER,
                     m_folderChoice == 0 ? IDC_SAME_AS_SOURCE : IDC_SPECIAL_FOLDER);
    // The radio is set by code here, so the controls that depend on it are brought into line
    // explicitly.
    enableFolderControls(m_folderChoice != 0);

    // The stored folder wins, then the music folder; if there is neither, the box shows m_folder
    // as the caller left it.
    if (!m_savedFolder.isEmpty()) {
        m_folder = m_savedFolder;
    } else if (const auto music = shell::musicFolder(true)) {
        m_folder = *music;
    }
    // Puts the folder chosen just above into its box.
    UpdateData(FALSE);

    // Filled after the exchange, so only an exact match selects an entry.
    std::vector<std::u16string> names;
    // The status is not looked at: names gathered before a failure are still offered, and "(WAV
    // only)" is added in either case.
    ListEncoderNames(names);
    for (const std::u16string& name : names) {
        const QString text = QString::fromStdU16String(name);
        const int index = m_encoderList.AddString(text);
        // A stored encoder that is not in the list selects nothing, which differs from an empty
        // name, for which "(WAV only)" is selected below.
        if (text == m_savedEncoder)
            m_encoderList.SetCurSel(index);
    }
    const int wavOnly = m_encoderList.AddString(QString::fromUtf16(kWavOnlyEntry));
    m_encoderList.SetItemData(wavOnly, kWavOnlyData);
    if (m_savedEncoder.isEmpty())
        m_encoderList.SetCurSel(wavOnly);
    // One entry for each number from 1 up, so an entry's position is its number less one.
    const int most = base::processorsAvailable();
    for (int n = 1; n <= most; ++n)
        m_filesAtOnceList.AddString(QString::number(n));
    // With 8 processors, a stored 16 is clamped to 8 and selects position 7; a stored 0 becomes 1
    // and selects position 0.
    m_filesAtOnceList.SetCurSel(std::clamp(m_filesAtOnce, 1, most) - 1);
    fillFormatList(m_sampleRateList, kSampleRates, m_sampleRate);
    fillFormatList(m_bitsPerSampleList, kBitsPerSample, m_bitsPerSample);
    fillFormatList(m_channelsList, kChannels, m_channels);
    fillChoiceList(m_existingOutputList, kExistingOutputChoices, m_existingOutput);
    fillChoiceList(m_replayGainList, kReplayGainChoices, m_replayGain);
    // The example follows each keystroke and the check box.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_NAME_PATTERN)))
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { showNameExample(); });
    if (auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(IDC_SAFE_NAMES)))
        QObject::connect(box, &QAbstractButton::toggled, box, [this] { showNameExample(); });
    // Neither signal has fired yet, as both were connected after the controls got their values, so
    // the first example is made here.
    showNameExample();
    return TRUE;
}

// Goes by item data, not by text. The check for CB_ERR comes first, so no data is asked for when
// nothing is selected.
bool COptionsDlg::isWavOnlySelected() const
{
    const int selected = m_encoderList.GetCurSel();
    return selected != CB_ERR && m_encoderList.GetItemData(selected) == kWavOnlyData;
}

// Disabling leaves the contents alone: the folder text and the check box are still exchanged and
// stored on OK, and are there again when the user switches back.
void COptionsDlg::enableFolderControls(bool enable)
{
    GetDlgItem(IDC_FOLDER)->setEnabled(enable);
    GetDlgItem(IDC_BROWSE_FOLDER)->setEnabled(enable);
    // Beside each source there is no tree to keep.
    GetDlgItem(IDC_KEEP_FOLDERS)->setEnabled(enable);
}

void COptionsDlg::OnSameAsSource()
{
    // Set at once, because the data exchange does not read the radios.
    m_folderChoice = 0;
    enableFolderControls(false);
}

void COptionsDlg::OnSpecialFolder()
{
    m_folderChoice = 1;
    enableFolderControls(true);
}

void COptionsDlg::OnBrowseFolder()
{
    const std::optional<QUrl> chosen = shell::browseForFolder(widget(), QStringLiteral("Please choose a folder"));
    if (!chosen)
        return;
    // A folder without a file-system path (a virtual one), or a path the system calls cannot take,
    // leaves the box as it was.
    if (!chosen->isLocalFile())
        return;
    const QString path = chosen->toLocalFile();
    if (path.isEmpty() || !shell::fitsPathLimit(path))
        return;
    // The box is updated too, since the saving exchange takes m_folder from the box again.
    m_folder = path;
    SetDlgItemText(IDC_FOLDER, m_folder);
}

// Creates the selected encoder afresh by its display name and opens its own settings through
// IEncoderSetup. It does nothing for "(WAV only)", for no selection, or for an encoder that cannot
// be created or lacks that interface.
void COptionsDlg::OnEncoderSetup()
{
    const int selected = m_encoderList.GetCurSel();
    if (selected == CB_ERR || isWavOnlySelected())
        return;
    com::ComPtr<IAudioEncoder> encoder;
    if (FAILED(FindEncoderByName(m_encoderList.GetLBText(selected).toStdU16String(), encoder.put())) || !encoder)
        return;
    com::ComPtr<IEncoderSetup> setup;
    const HRESULT queried = encoder->QueryInterface(IID_IEncoderSetup, setup.putVoid());
    // setup holds its own reference by COM's rules, so the object lives on after this one is
    // released.
    encoder.reset();
    if (FAILED(queried) || !setup)
        return;
    // The handle travels as a long, wide enough for it on this platform.
    static_assert(sizeof(long) >= sizeof(HWND));
    setup->Setup(static_cast<long>(reinterpret_cast<std::intptr_t>(GetSafeHwnd())));
}

void COptionsDlg::showNameExample()
{
    // Reads the controls, not m_namePattern and m_safeNames, which change only at an exchange and
    // would lag behind the typing.
    const QString pattern = GetDlgItemText(IDC_NAME_PATTERN);
    const QString sourceName = QStringLiteral("first light");
    if (pattern.isEmpty()) {
        SetDlgItemText(IDC_NAME_EXAMPLE, QStringLiteral("Each file keeps its own name: %1").arg(sourceName));
        return;
    }
    // The example follows the check box as it stands now, before OK has stored it.
    const bool fatSafe = IsDlgButtonChecked(IDC_SAFE_NAMES) == BST_CHECKED;
    SetDlgItemText(IDC_NAME_EXAMPLE, QStringLiteral("For example: %1")
                                         .arg(NameFromPattern(pattern, sampleFields(), sourceName, fatSafe)));
}
