#include "engine/adding/file_dialog_selection.h"

#include "platform/shell/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A dialog result buffer of the program's size, holding layout and then leftovers of earlier use.
std::u16string resultBuffer(const std::u16string& layout)
{
    std::u16string buffer(10240, u'x');
    buffer.replace(0, layout.size(), layout);
    return buffer;
}

} // namespace

TEST(SplitFileDialogSelection, ReadsTheOneFileAndSeveralFilesLayouts)
{
    struct Case {
        const char* what;
        std::u16string layout;
        QStringList parts;
        QStringList paths;
    };
    const Case cases[] = {
        {"one file", std::u16string(u"/music/a.mp3\0\0", 14), {"/music/a.mp3"}, {"/music/a.mp3"}},
        {"three files",
         std::u16string(u"/music\0c.mp3\0a.mp3\0b.ogg\0\0", 26),
         {"/music", "c.mp3", "a.mp3", "b.ogg"},
         {"/music/c.mp3", "/music/a.mp3", "/music/b.ogg"}},
        {"files in the root", std::u16string(u"/\0a\0b\0\0", 7), {"/", "a", "b"}, {"/a", "/b"}},
        {"nothing", std::u16string(u"\0\0", 2), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string buffer = resultBuffer(c.layout);
        const QStringList parts = SplitFileDialogSelection(buffer);
        EXPECT_EQ(parts, c.parts);
        EXPECT_EQ(SelectedFilePaths(parts), c.paths);
    }
}

TEST(SplitFileDialogSelection, StopsAtTheEndOfABufferWithoutItsFinalNul)
{
    const std::u16string buffer(u"/m\0a\0bc", 7);
    EXPECT_EQ(SplitFileDialogSelection(buffer), (QStringList{"/m", "a", "bc"}));
    EXPECT_TRUE(SplitFileDialogSelection(std::u16string_view()).isEmpty());
}

TEST(SplitFileDialogSelection, ASelectionTooLargeForTheBufferAddsNothing)
{
    // 1100 names of 9 characters plus their NULs need more than 10240 characters; 1000 fit.
    QStringList paths;
    for (int i = 0; i < 1100; ++i)
        paths.append(QStringLiteral("/music/%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
    std::vector<char16_t> buffer(10240, u'x');
    EXPECT_FALSE(shell::writeOpenFileSelection(paths, buffer.data(), buffer.size()));
    EXPECT_TRUE(SplitFileDialogSelection({buffer.data(), buffer.size()}).isEmpty());

    paths.resize(1000);
    EXPECT_TRUE(shell::writeOpenFileSelection(paths, buffer.data(), buffer.size()));
    EXPECT_EQ(SelectedFilePaths(SplitFileDialogSelection({buffer.data(), buffer.size()})), paths);
}
