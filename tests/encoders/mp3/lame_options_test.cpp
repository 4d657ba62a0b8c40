// Brisklet's "Lame Encode Options" dialog, reached as Wavory reaches it: the plug-in loaded through
// its registration, IEncoderSetup::Setup with a window handle of the main program.

#include "encoders/contract/audio_encoder.h"
#include "encoders/contract/identifiers.h"
#include "encoders/mp3/brisklet_identifiers.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wnd.h"
#include "support/modal_driver.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Every helper reads and writes this one key under HKEY_CURRENT_USER, and the table tests delete
// it between cases. The dialog has to use the same path, because its stored choice is checked only
// through the registry.
constexpr const char16_t* kKey = u"Software\\Quorvane Technology\\Plugins\\Lame";
constexpr int IDC_BITRATE = 201;

// A missing key and a missing value both come back as nullopt, so a case can state that nothing
// was stored. A value that exists must also be a four-byte REG_DWORD.
std::optional<DWORD> storedOutputBps()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0;
    // Goes in as the buffer's capacity and comes back as the value's length; a value longer than
    // four bytes makes the query fail and so reads as nullopt.
    DWORD size = sizeof value;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(key, u"OutputBPS", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    return value;
}

// Creates the key if it is absent and otherwise opens it, leaving its other values alone. A failed
// assertion ends only this helper, not the test that called it.
void storeOutputBps(DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"OutputBPS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

class LameOptions : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the registration below, which CoCreateInstance then relies on to find
        // the plug-in.
        testenv::useFreshRegistry();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_EQ(testenv::regsvr(testenv::library("brisklet")), 0);
        com::ComPtr<IAudioEncoder> encoder;
        ASSERT_EQ(CoCreateInstance(CLSID_LameEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder,
                                   encoder.putVoid()),
                  S_OK);
        // The dialog interface is asked of the encoder object itself; encoder is local, so after
        // SetUp only this member holds on to the object.
        setup = encoder.as<IEncoderSetup>();
        ASSERT_TRUE(setup);
        ASSERT_TRUE(owner.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override
    {
        // Released by hand because members are destroyed only after TearDown, when CoUninitialize
        // has already run and the plug-in's code may be unloaded.
        setup.reset();
        owner.DestroyWindow();
        CoUninitialize();
    }

    // Setup takes its window as a long, and a pointer cannot be static_cast to one, hence the step
    // through intptr_t.
    long ownerHandle() const { return static_cast<long>(reinterpret_cast<std::intptr_t>(owner.GetSafeHwnd())); }

    com::ComPtr<IEncoderSetup> setup;
    CWnd owner;
};

QComboBox* bitRates(QDialog* d) { return static_cast<QComboBox*>(testenv::dialogControl(d, IDC_BITRATE)); }

TEST_F(LameOptions, OpensOwnedByTheGivenWindowWithTheTemplatesControls)
{
    testenv::ModalDriver driver;
    // The step is queued before Setup is called, because Setup returns only once the modal dialog
    // has closed. It therefore has to end by closing the dialog itself.
    driver.then([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Lame Encode Options");
        EXPECT_EQ(d->parentWidget(), owner.widget());
        EXPECT_TRUE(d->isModal());
        QComboBox* list = bitRates(d);
        // The three entries it always had come first, with their item data (ModesAndEveryRate has the rest).
        ASSERT_EQ(list->count(), 38);
        const char* texts[] = {"64 KBps", "128 KBps", "256 KBps"};
        // Item data of these entries is in KBps while the registry holds bits per second: the
        // entry with 64 is stored as 64000.
        const qulonglong data[] = {64, 128, 256};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list->itemText(i), texts[i]);
            EXPECT_EQ(list->itemData(i).toULongLong(), data[i]);
        }
        EXPECT_FALSE(list->isEditable());
        // No control has the focus at first.
        QWidget* focus = d->focusWidget();
        EXPECT_TRUE(focus == nullptr || focus == d) << focus->metaObject()->className();
        EXPECT_EQ(ui::findDialogControl(d, IDOK)->property("default").toBool(), true);
        testenv::clickControl(d, IDCANCEL);
    });
    EXPECT_EQ(setup->Setup(ownerHandle()), S_OK);
    // Without this count, a Setup that showed no dialog would skip all the checks in the step
    // above unnoticed.
    EXPECT_EQ(driver.dialogsSeen(), 1);
}

TEST_F(LameOptions, NullOwnerShowsNothing)
{
    testenv::ModalDriver driver; // any dialog would fail the test
    EXPECT_EQ(setup->Setup(0), E_FAIL);
    EXPECT_EQ(driver.dialogsSeen(), 0);
}

// The stored rate, what the dialog shows, the choice made, the button, and what is stored after.
TEST_F(LameOptions, OutputBpsCases)
{
    struct Case {
        const char* name;
        std::optional<DWORD> stored;
        const char* shown;
        int choose; // index to pick through the list, -1 to leave it
        int button;
        // nullopt means the value must still be absent afterwards.
        std::optional<DWORD> after;
    };
    // A rate has to match an entry exactly: 192500 shows 64 KBps although dividing by 1000 as
    // integers would give the listed 192. The fallback is only shown at first: with 100000 stored,
    // Cancel leaves 100000 and OK writes 64000.
    const Case cases[] = {
        {"missing, OK", std::nullopt, "64 KBps", -1, IDOK, 64000},
        {"missing, Cancel", std::nullopt, "64 KBps", -1, IDCANCEL, std::nullopt},
        {"256000, Cancel", 256000, "256 KBps", -1, IDCANCEL, 256000},
        {"128000, OK unchanged", 128000, "128 KBps", -1, IDOK, 128000},
        {"100000, Cancel", 100000, "64 KBps", -1, IDCANCEL, 100000},
        {"100000, OK", 100000, "64 KBps", -1, IDOK, 64000},
        {"192500, OK", 192500, "64 KBps", -1, IDOK, 64000},
        {"192000, OK unchanged", 192000, "192 KBps", -1, IDOK, 192000},
        {"0 reads as missing", 0, "64 KBps", -1, IDOK, 64000},
        {"64000, choose 256", 64000, "64 KBps", 2, IDOK, 256000},
        {"256000, choose 128, Esc", 256000, "256 KBps", 1, IDCANCEL, 256000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh key for every case.
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        if (c.stored)
            storeOutputBps(*c.stored);
        testenv::ModalDriver driver;
        driver.then([&](QDialog* d) {
            QComboBox* list = bitRates(d);
            EXPECT_EQ(list->currentText(), c.shown);
            if (c.choose >= 0) {
                list->setFocus();
                // Moves one entry per key press from wherever the stored rate put the selection:
                // 64000 to index 2 takes two Downs, 256000 to index 1 takes one Up.
                while (list->currentIndex() < c.choose)
                    QTest::keyClick(list, Qt::Key_Down);
                while (list->currentIndex() > c.choose)
                    QTest::keyClick(list, Qt::Key_Up);
            }
            // The cancelled case that made a choice leaves by Escape and the others by the button,
            // so both ways out are shown to store nothing.
            if (c.choose >= 0 && c.button == IDCANCEL)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                testenv::clickControl(d, c.button);
        });
        // S_OK is expected after Cancel as well as OK; only the registry tells them apart.
        EXPECT_EQ(setup->Setup(ownerHandle()), S_OK);
        EXPECT_EQ(storedOutputBps(), c.after);
    }
}

// Like storedOutputBps for a value of a given name, but without checking its type.
std::optional<DWORD> storedValue(const char16_t* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0, size = sizeof value;
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? std::optional<DWORD>(value) : std::nullopt;
}

// Repeated calls add up under the key, which lets a case store a mode together with its rate or
// quality.
void storeValue(const char16_t* name, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// After the three entries it always had, every constant rate of MPEG-1, every VBR quality and
// every average rate; the stored mode is shown (an odd one as constant) and OK stores the mode
// with the rate or the quality, leaving the other value as it was.
TEST_F(LameOptions, ModesAndEveryRate)
{
    struct Value {
        const char16_t* name;
        DWORD value;
    };
    struct Case {
        const char* name;
        std::vector<Value> stored;
        const char* shown;
        const char* choose;                            // nullptr: leave the selection
        std::optional<DWORD> mode, outputBps, quality; // after OK
    };
    // Mode 0 is constant, 1 VBR and 2 average. In "choose 320", mode 1 with quality 3 becomes mode
    // 0 with 320000, and the quality stays 3. In "VBR, odd quality", 12 is shown as quality 2, and
    // OK stores that 2 without creating OutputBPS.
    const Case cases[] = {
        {"VBR 4", {{u"Mode", 1}, {u"VbrQuality", 4}}, "VBR quality 4", nullptr, 1, std::nullopt, 4},
        {"VBR, odd quality", {{u"Mode", 1}, {u"VbrQuality", 12}}, "VBR quality 2", nullptr, 1, std::nullopt, 2},
        {"ABR 160", {{u"Mode", 2}, {u"OutputBPS", 160000}}, "ABR 160 KBps", nullptr, 2, 160000, std::nullopt},
        {"odd mode", {{u"Mode", 7}, {u"OutputBPS", 128000}}, "128 KBps", nullptr, 0, 128000, std::nullopt},
        {"choose VBR 0", {{u"OutputBPS", 256000}}, "256 KBps", "VBR quality 0 (best)", 1, 256000, 0},
        {"choose ABR 192", {{u"VbrQuality", 5}}, "64 KBps", "ABR 192 KBps", 2, 192000, 5},
        {"choose 320", {{u"Mode", 1}, {u"VbrQuality", 3}}, "VBR quality 3", "320 KBps", 0, 320000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
        for (const Value& v : c.stored)
            storeValue(v.name, v.value);
        testenv::ModalDriver driver;
        driver.then([&](QDialog* d) {
            QComboBox* list = bitRates(d);
            // Constant rates, VBR qualities and average rates: the 38 entries counted in the first
            // test.
            ASSERT_EQ(list->count(), 14 + 10 + 14);
            EXPECT_EQ(list->itemText(0), "64 KBps");
            EXPECT_EQ(list->itemText(1), "128 KBps");
            EXPECT_EQ(list->itemText(2), "256 KBps");
            EXPECT_EQ(list->currentText(), c.shown);
            if (c.choose) {
                // findText gives -1 for a text not in the list, and selecting -1 would clear the
                // selection instead of failing.
                ASSERT_GE(list->findText(c.choose), 0);
                list->setCurrentIndex(list->findText(c.choose));
            }
            testenv::clickControl(d, IDOK);
        });
        EXPECT_EQ(setup->Setup(ownerHandle()), S_OK);
        EXPECT_EQ(storedValue(u"Mode"), c.mode);
        EXPECT_EQ(storedValue(u"OutputBPS"), c.outputBps);
        EXPECT_EQ(storedValue(u"VbrQuality"), c.quality);
    }
}

TEST_F(LameOptions, OkRewritesTheValueEvenWhenUnchanged)
{
    // Also creates the key, which RegOpenKeyExW below would not do.
    storeOutputBps(128000);
    // Stored as four bytes of another type: read as the rate, and OK stores it as a DWORD.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // 0x0001F400 is 1 * 65536 + 0xF4 * 256 = 65536 + 62464 = 128000.
    const BYTE bytes[] = {0x00, 0xF4, 0x01, 0x00}; // 128000 little-endian, as REG_BINARY
    RegSetValueExW(key, u"OutputBPS", 0, REG_BINARY, bytes, sizeof bytes);
    RegCloseKey(key);

    testenv::ModalDriver driver;
    driver.then([&](QDialog* d) {
        EXPECT_EQ(bitRates(d)->currentText(), "128 KBps");
        testenv::clickControl(d, IDOK);
    });
    EXPECT_EQ(setup->Setup(ownerHandle()), S_OK);
    // The number was the same before OK, so the proof is the REG_DWORD check inside
    // storedOutputBps: had the dialog skipped an unchanged rate, the type would still be
    // REG_BINARY.
    EXPECT_EQ(storedOutputBps(), 128000u);
}

} // namespace
