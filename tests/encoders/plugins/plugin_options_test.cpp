// The options dialogs of the FLAC, Opus, Vorbis and APE plug-ins, reached as Wavory reaches them: the
// plug-in loaded through its registration, IEncoderSetup::Setup with a window of the program.

#include "encoders/contract/audio_encoder.h"
#include "encoders/contract/identifiers.h"
#include "encoders/aac/ambrine_identifiers.h"
#include "encoders/ape/pellimore_identifiers.h"
#include "encoders/flac/flaxen_identifiers.h"
#include "encoders/opus/opaline_identifiers.h"
#include "encoders/vorbis/vesper_identifiers.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wnd.h"
#include "support/modal_driver.h"
#include "support/test_environment.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Drives five plug-in options dialogs through three rounds each: cancel, choose the first entry,
// confirm it unchanged. A table row gives the registry location and the list the dialog must show;
// the fixture supplies an owner window and the setup interface, and two helpers read and write the
// setting directly, so the dialog's effect is judged from the registry and not from its own
// report. The rounds build on each other: what one leaves stored is what the next must show.
constexpr int IDC_CHOICE = 201;

struct Dialog {
    const char* library;
    CLSID clsid;
    const char16_t* key;
    const char16_t* value;
    // Expected window title, compared exactly.
    const char* caption;
    std::vector<const char*> texts;
    // Parallel to texts: entry i of the list shows texts[i] and carries values[i], the number
    // written to the registry.
    std::vector<DWORD> values;
    // A position in the list, not a setting: 6 for Vorbis selects the value 5, because that list
    // starts at -1.
    int defaultIndex;
};

// Each row has a key of its own, so one registry serves the whole loop and every plug-in still
// starts with nothing stored. Vorbis's -1 is written 0xFFFFFFFF, its 32-bit pattern as a DWORD.
const Dialog kDialogs[] = {
    {"flaxen", CLSID_FlacEncoder, u"Software\\Quorvane Technology\\Plugins\\FLAC", u"CompressionLevel",
     "FLAC Encode Options", {"0 (fastest)", "1", "2", "3", "4", "5 (default)", "6", "7", "8 (smallest)"},
     {0, 1, 2, 3, 4, 5, 6, 7, 8}, 5},
    {"opaline", CLSID_OpusEncoder, u"Software\\Quorvane Technology\\Plugins\\Opus", u"BitRate",
     "Opus Encode Options", {"64 kbit/s", "96 kbit/s", "128 kbit/s", "160 kbit/s", "192 kbit/s", "256 kbit/s"},
     {64, 96, 128, 160, 192, 256}, 2},
    {"vesper", CLSID_VorbisEncoder, u"Software\\Quorvane Technology\\Plugins\\Vorbis", u"Quality",
     "Vorbis Encode Options",
     {"-1 (smallest)", "0", "1", "2", "3", "4", "5 (default)", "6", "7", "8", "9", "10 (best)"},
     {0xFFFFFFFF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6},
    {"pellimore", CLSID_APEEncoder, u"Software\\Quorvane Technology\\Plugins\\APE", u"CompressionLevel",
     "APE Encode Options", {"Fast (1000)", "Normal (2000)", "High (3000)", "Extra high (4000)", "Insane (5000)"},
     {1000, 2000, 3000, 4000, 5000}, 2},
    {"ambrine", CLSID_AacEncoder, u"Software\\Quorvane Technology\\Plugins\\AAC", u"Bitrate",
     "AAC Encode Options",
     {"64 kbit/s", "96 kbit/s", "128 kbit/s", "160 kbit/s", "192 kbit/s", "256 kbit/s", "320 kbit/s"},
     {64, 96, 128, 160, 192, 256, 320}, 4},
};

// A missing key and a missing value both give nullopt, which keeps "nothing stored" distinct from
// a stored 0, a real choice for FLAC.
std::optional<DWORD> stored(const Dialog& dialog)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, dialog.key, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0, size = sizeof value, type = 0;
    const LSTATUS status = RegQueryValueExW(key, dialog.value, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    // Closed before the status is looked at, so both outcomes release the key.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    EXPECT_EQ(type, REG_DWORD);
    return value;
}

// Creates the key if needed, since a cancelled dialog is expected to leave no value behind.
void store(const Dialog& dialog, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, dialog.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, dialog.value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

class PluginOptions : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::useFreshRegistry();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_TRUE(owner.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the window goes before COM is shut down.
        owner.DestroyWindow();
        CoUninitialize();
    }

    // Registers the library first, as creation by class id depends on it. On failure it returns a
    // null pointer, which the caller must check. The returned interface holds its own reference,
    // so the object outlives the local encoder.
    com::ComPtr<IEncoderSetup> setupOf(const Dialog& dialog)
    {
        EXPECT_EQ(testenv::regsvr(testenv::library(dialog.library)), 0);
        com::ComPtr<IAudioEncoder> encoder;
        EXPECT_EQ(CoCreateInstance(dialog.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder, encoder.putVoid()),
                  S_OK);
        return encoder ? encoder.as<IEncoderSetup>() : com::ComPtr<IEncoderSetup>();
    }
    // Setup takes its owner as a long, so the handle passes through an integer of pointer width
    // first.
    long ownerHandle() const { return static_cast<long>(reinterpret_cast<std::intptr_t>(owner.GetSafeHwnd())); }

    CWnd owner;
};

// Caption, owner and choices from the template; the default shown when nothing (or a value not in
// the list) is stored; OK stores the choice, Cancel nothing.
TEST_F(PluginOptions, ShowStoredChoiceAndStoreOnlyOnOk)
{
    for (const Dialog& dialog : kDialogs) {
        SCOPED_TRACE(dialog.library);
        auto setup = setupOf(dialog);
        ASSERT_TRUE(setup);

        testenv::ModalDriver driver;
        // Queued before Setup is called, because Setup does not return until the modal dialog is
        // closed.
        driver.then([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), dialog.caption);
            EXPECT_EQ(d->parentWidget(), owner.widget());
            EXPECT_TRUE(d->isModal());
            auto* list = static_cast<QComboBox*>(testenv::dialogControl(d, IDC_CHOICE));
            ASSERT_EQ(list->count(), int(dialog.texts.size()));
            for (int i = 0; i < list->count(); ++i) {
                EXPECT_EQ(list->itemText(i), dialog.texts[std::size_t(i)]);
                // The cut to 32 bits lets a sign-extended -1 match 0xFFFFFFFF.
                EXPECT_EQ(DWORD(list->itemData(i).toULongLong()), dialog.values[std::size_t(i)]);
            }
            EXPECT_EQ(list->currentIndex(), dialog.defaultIndex);
            // No row has 0 as its default, so Cancel has a real change to discard.
            list->setCurrentIndex(0);
            testenv::clickControl(d, IDCANCEL);
        });
        // Cancelling also counts as success.
        EXPECT_EQ(setup->Setup(ownerHandle()), S_OK);
        EXPECT_EQ(stored(dialog), std::nullopt);

        // 12345 is in none of the lists, so the default must appear again.
        store(dialog, 12345);
        driver.then([&](QDialog* d) {
            auto* list = static_cast<QComboBox*>(testenv::dialogControl(d, IDC_CHOICE));
            EXPECT_EQ(list->currentIndex(), dialog.defaultIndex);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Home);
            testenv::clickControl(d, IDOK);
        });
        EXPECT_EQ(setup->Setup(ownerHandle()), S_OK);
        // The first value has replaced 12345; for FLAC that is 0.
        EXPECT_EQ(stored(dialog), dialog.values.front());

        driver.then([&](QDialog* d) {
            auto* list = static_cast<QComboBox*>(testenv::dialogControl(d, IDC_CHOICE));
            // Index 0 differs from every default, so this shows the stored value was read back,
            // even when it is 0.
            EXPECT_EQ(list->currentIndex(), 0);
            testenv::clickControl(d, IDOK);
        });
        EXPECT_EQ(setup->Setup(ownerHandle()), S_OK);
        EXPECT_EQ(stored(dialog), dialog.values.front());
        // One dialog per Setup call; the driver is new for each plug-in, so the count starts
        // afresh.
        EXPECT_EQ(driver.dialogsSeen(), 3);
    }
}

} // namespace
