#include "platform/shell/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string written(const char16_t* buffer, std::size_t length)
{
    return std::u16string(buffer, length);
}

} // namespace

TEST(WriteOpenFileSelection, UsesTheOneFileAndSeveralFilesLayouts)
{
    struct Case {
        const char* what;
        QStringList paths;
        std::u16string layout;
    };
    const Case cases[] = {
        {"one file", {"/music/a.mp3"}, std::u16string(u"/music/a.mp3\0\0", 14)},
        {"several files", {"/music/b.mp3", "/music/a.mp3"}, std::u16string(u"/music\0b.mp3\0a.mp3\0\0", 20)},
        {"several in the root", {"/a", "/b"}, std::u16string(u"/\0a\0b\0\0", 7)},
        {"different folders", {"/m/x/a", "/m/y/b"}, std::u16string(u"/m\0x/a\0y/b\0\0", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char16_t buffer[64];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        ASSERT_TRUE(shell::writeOpenFileSelection(c.paths, buffer, 64));
        EXPECT_EQ(written(buffer, c.layout.size()), c.layout);
    }
}

TEST(WriteOpenFileSelection, RefusesWhatDoesNotFitAndWritesAnEmptySelection)
{
    const QStringList paths{"/music/a.mp3", "/music/b.mp3"};
    // "/music" NUL "a.mp3" NUL "b.mp3" NUL NUL: 7 + 6 + 6 + 1 characters.
    char16_t buffer[20];
    EXPECT_TRUE(shell::writeOpenFileSelection(paths, buffer, 20));
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_FALSE(shell::writeOpenFileSelection(paths, buffer, 19));
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(buffer[1], u'\0');
    EXPECT_FALSE(shell::writeOpenFileSelection({}, buffer, 20));
    EXPECT_EQ(buffer[0], u'\0');
}

TEST(GetOpenFileName, HandsTheRequestToTheChooserAndLaysOutItsAnswer)
{
    shell::OpenFileRequest seen;
    QStringList answer{"/x/one.mp3", "/x/two.mp3"};
    shell::setOpenFileChooser([&](const shell::OpenFileRequest& request) {
        seen = request;
        return answer;
    });
    char16_t buffer[32];
    const shell::OpenFileRequest request{nullptr, "All|*.*||", OFN_ALLOWMULTISELECT};
    EXPECT_TRUE(shell::getOpenFileName(request, buffer, 32));
    EXPECT_EQ(seen.filter, "All|*.*||");
    EXPECT_EQ(seen.flags, OFN_ALLOWMULTISELECT);
    EXPECT_EQ(written(buffer, 20), std::u16string(u"/x\0one.mp3\0two.mp3\0\0", 20));

    answer.clear();
    EXPECT_FALSE(shell::getOpenFileName(request, buffer, 32));
    shell::setOpenFileChooser({});
}

TEST(NameFiltersFromPattern, MakesQtFiltersWhereStarDotStarMatchesEveryName)
{
    EXPECT_EQ(shell::nameFiltersFromPattern("Any media file(s)(*.*)|*.*||"),
              QStringList{"Any media file(s)(*.*) (*)"});
    EXPECT_EQ(shell::nameFiltersFromPattern("Audio|*.mp3;*.wav|All|*.*||"),
              (QStringList{"Audio (*.mp3 *.wav)", "All (*)"}));
}
