// The damaged-registry notice in the window: a change made on a worker finds the file damaged, the
// worker goes on without waiting for the user, and the GUI thread shows the notice, naming the
// copy kept, in a warning box.

#include "app/frame/registry_notice.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "support/event_pump.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <thread>

TEST(RegistryNoticeBox, ADamagedFileFoundByAWorkerIsShownOnTheGuiThread)
{
    const auto file = testenv::useFreshRegistry();
    std::ofstream(file) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\X]\n\"good\"=\"kept\"\n\"bad\n";

    std::vector<ui::MessageBoxRecord> boxes;
    bool onGuiThread = true;
    const ui::MessageBoxSink previous = ui::setMessageBoxSink([&](const ui::MessageBoxRecord& box) {
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        boxes.push_back(box);
        return IDOK;
    });
    InstallRegistryNoticeBox();

    LSTATUS status = ERROR_CANTWRITE;
    std::thread worker([&status] {
        HKEY key = nullptr;
        status = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                 nullptr);
        if (status == ERROR_SUCCESS) {
            const DWORD one = 1;
            status = RegSetValueExW(key, u"After", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
            RegCloseKey(key);
        }
    });
    worker.join(); // returns before the GUI thread has run: the worker never waited for the box
    EXPECT_EQ(status, ERROR_SUCCESS);
    EXPECT_TRUE(boxes.empty());

    ASSERT_TRUE(testenv::pumpUntil([&] { return !boxes.empty(); }));
    RemoveRegistryNoticeBox();
    ui::setMessageBoxSink(previous);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(boxes[0].type & MB_ICONWARNING, MB_ICONWARNING);
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with("registry.reg.damaged-"))
            copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(QString::fromStdU16String(boxes[0].text).toStdString().find(copies[0].string()), std::string::npos)
        << QString::fromStdU16String(boxes[0].text).toStdString();
}
