#include "engine/adding/file_dialog_selection.h"

#include "platform/shell/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>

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
        // U+FEFF may begin a file name; it is not a byte order mark to drop (found by fuzzing).
        {"a name starting with U+FEFF",
         std::u16string(u"/m\0\uFEFFa\0\uFEFF\0\0", 9),
         {"/m", QStringLiteral("\uFEFFa"), QStringLiteral("\uFEFF")},
         {QStringLiteral("/m/\uFEFFa"), QStringLiteral("/m/\uFEFF")}},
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

TEST(SplitFileDialogSelection, ASelectionOfAnyLengthComesBackWhole)
{
    // 1100 names of 9 characters plus their NULs: past the 10240 characters of the old buffer.
    QStringList paths;
    for (int i = 0; i < 1100; ++i)
        paths.append(QStringLiteral("/music/%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
    const std::u16string selection = shell::openFileSelection(paths);
    ASSERT_GT(selection.size(), 10240u);
    EXPECT_EQ(SelectedFilePaths(SplitFileDialogSelection(selection)), paths);
}
