/*
 * Checks how chosen paths are packed into one NUL-separated string, and how a request travels
 * through a replaceable chooser to that same layout. The filter test covers the separate step from
 * a pattern string to Qt name filters.
 */
#include "platform/shell/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>

TEST(OpenFileSelection, UsesTheOneFileAndSeveralFilesLayouts)
{
    struct Case {
        const char* what;
        QStringList paths;
        std::u16string layout;
    };
    // The lengths are explicit because a string built from the pointer alone would stop at the
    // first NUL. Files from different folders share their common parent: "/m", then "x/a" and
    // "y/b".
    const Case cases[] = {
        {"one file", {"/music/a.mp3"}, std::u16string(u"/music/a.mp3\0\0", 14)},
        {"several files", {"/music/b.mp3", "/music/a.mp3"}, std::u16string(u"/music\0b.mp3\0a.mp3\0\0", 20)},
        {"several in the root", {"/a", "/b"}, std::u16string(u"/\0a\0b\0\0", 7)},
        {"different folders", {"/m/x/a", "/m/y/b"}, std::u16string(u"/m\0x/a\0y/b\0\0", 12)},
        {"none", {}, std::u16string(u"\0\0", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shell::openFileSelection(c.paths), c.layout);
    }
}

TEST(GetOpenFileName, HandsTheRequestToTheChooserAndLaysOutItsAnswer)
{
    shell::OpenFileRequest seen;
    QStringList answer{"/x/one.mp3", "/x/two.mp3"};
    shell::setOpenFileChooser([&](const shell::OpenFileRequest& request) {
        seen = request;
        return answer;
    });
    const shell::OpenFileRequest request{nullptr, "All|*.*||", OFN_ALLOWMULTISELECT};
    EXPECT_EQ(shell::getOpenFileName(request), std::u16string(u"/x\0one.mp3\0two.mp3\0\0", 20));
    EXPECT_EQ(seen.filter, "All|*.*||");
    EXPECT_EQ(seen.flags, OFN_ALLOWMULTISELECT);

    // An empty answer means no selection and gives nullopt, unlike openFileSelection, which turns
    // an empty list into two NULs.
    answer.clear();
    EXPECT_EQ(shell::getOpenFileName(request), std::nullopt);
    // The chooser refers to locals of this test, so it must be removed before they go out of
    // scope.
    shell::setOpenFileChooser({});
}

TEST(NameFiltersFromPattern, MakesQtFiltersWhereStarDotStarMatchesEveryName)
{
    // In Qt a "*.*" filter would demand a dot in the name, hence the plain "*".
    EXPECT_EQ(shell::nameFiltersFromPattern("Any media file(s)(*.*)|*.*||"),
              QStringList{"Any media file(s)(*.*) (*)"});
    EXPECT_EQ(shell::nameFiltersFromPattern("Audio|*.mp3;*.wav|All|*.*||"),
              (QStringList{"Audio (*.mp3 *.wav)", "All (*)"}));
}
