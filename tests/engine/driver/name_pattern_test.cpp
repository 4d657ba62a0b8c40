// Output names from a pattern and a source's tags: fields, fallbacks, characters no name may hold,
// names that would climb out of the output folder, the length limit, and FAT-safe names.

#include "engine/driver/name_pattern.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<tags::SourceField>;

const Fields kAlbumTrack{{"ARTIST", "Ada Lark"},   {"album_artist", "Various"}, {"album", "North Roads"},
                         {"title", "First Light"}, {"track", "3/12"},           {"disc", "2/2"},
                         {"date", "2021-04-02"},   {"genre", "Folk"},           {"composer", "R. Vane"}};

struct Case {
    const char* pattern;
    Fields fields;
    bool fatSafe;
    std::string expected;
};

} // namespace

TEST(NamePatternTest, PatternsGiveTheirNames)
{
    const std::string longTitle(300, 'a');
    // 200 two-byte characters: 400 bytes, cut to whole characters.
    std::string longUtf8;
    for (int i = 0; i < 200; ++i)
        longUtf8 += "\xc3\xa9";
    const std::string cutUtf8 = longUtf8.substr(0, (kMostNameBytes - kExtensionRoom) / 2 * 2);
    const std::string cutFolder = longUtf8.substr(0, kMostNameBytes / 2 * 2);
    const std::vector<Case> cases = {
        // Every field, and keys matched without case.
        {"<albumartist>/<album>/<disc>-<track> - <title>", kAlbumTrack, false,
         "Various/North Roads/2-03 - First Light"},
        {"<artist>, <year>, <genre>, <composer>, <filename>", kAlbumTrack, false,
         "Ada Lark, 2021, Folk, R. Vane, song"},
        {"<TITLE> <Track>", kAlbumTrack, false, "First Light 03"},
        {"<track>", {{"track", "123"}}, false, "123"},
        {"<track>", {{"TRACKNUMBER", "7"}}, false, "07"},
        {"<track>", {{"track", "A1"}}, false, "A1"},
        // Fallbacks.
        {"<albumartist>/<album>/<track> <title>", {}, false, "Unknown Artist/Unknown Album/00 song"},
        {"<albumartist>|<artist>", {{"artist", "Solo"}}, false, "Solo|Solo"},
        {"<artist>", {{"album_artist", "Band"}}, false, "Band"},
        {"<artist>", {{"artist", "   "}}, false, "Unknown Artist"},
        {"<disc> <year> <genre> <composer>", {}, false, "1 0000 Unknown Genre Unknown Composer"},
        // A field's own "/" makes no folder; control characters go.
        {"<artist>/<title>", {{"artist", "AC/DC"}, {"title", "T\tN\x01T"}}, false, "AC_DC/T_N_T"},
        {"<title>", {{"title", "C1\xc2\x85\xc2\x9b[2J\x7f"}}, false, "C1__[2J_"},
        // Unknown fields are text like any other.
        {"<mood> <title>", kAlbumTrack, false, "<mood> First Light"},
        // Never climbing out, never "." or "..", never an empty or absolute component.
        {"../../<title>", kAlbumTrack, false, "__/__/First Light"},
        {"<artist>/<title>", {{"artist", ".."}, {"title", "."}}, false, "__/_"},
        {"/<album>//<title>/", kAlbumTrack, false, "North Roads/First Light/song"},
        {"  /<title>", kAlbumTrack, false, "First Light"},
        {"<album> ", {{"album", " x "}}, false, "x"},
        // A dot inside a name is kept; it is no extension.
        {"<title>", {{"title", "Mr. Blue Sky"}}, false, "Mr. Blue Sky"},
        // The length limit, on a character boundary; the last component leaves room for an extension.
        {"<title>", {{"title", longTitle}}, false, std::string(kMostNameBytes - kExtensionRoom, 'a')},
        {"<title>", {{"title", longUtf8}}, false, cutUtf8},
        {"<album>/x", {{"album", longUtf8}}, false, cutFolder + "/x"},
        // FAT-safe: no : ? * " < > | \, no dot or space at the end, no device names.
        {"<artist>/<title>",
         {{"artist", "A:B*C"}, {"title", "What? \"Yes\" <No> |\\"}},
         true,
         "A_B_C/What_ _Yes_ _No_ __"},
        {"<artist>/<title>", {{"artist", "R.E.M."}, {"title", "End . . "}}, true, "R.E.M/End"},
        {"<artist>/<title>", {{"artist", "R.E.M."}, {"title", "Wait..."}}, false, "R.E.M./Wait..."},
        {"<title>/<album>", {{"title", "..."}, {"album", "con"}}, true, "___/con_"},
        {"<title>", {{"title", "Aux.mix"}}, true, "Aux_.mix"},
        {"<title>", {{"title", "COM1"}}, true, "COM1_"},
        {"<title>", {{"title", "COM0"}}, true, "COM0"},
        {"<title>", {{"title", "CON"}}, false, "CON"},
        {"a:b/<title>", kAlbumTrack, false, "a:b/First Light"},
        {"a:b/<title>", kAlbumTrack, true, "a_b/First Light"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(NameFromPattern(QString::fromUtf8(c.pattern), c.fields, QStringLiteral("song"), c.fatSafe),
                  QString::fromUtf8(c.expected));
    }
}

// Whatever the fields hold, the name stays below the folder it is put in.
TEST(NamePatternTest, NoFieldMakesAnEmptyOrClimbingName)
{
    const char* const hostile[] = {"", "/", "..", "../..", "/etc/passwd", " . ", "\\..\\", "./.", "a/../../b"};
    for (const char* value : hostile) {
        for (const bool fatSafe : {false, true}) {
            SCOPED_TRACE(std::string(value) + (fatSafe ? " (FAT)" : ""));
            const Fields fields{{"artist", value}, {"album", value}, {"title", value}};
            const QString name = NameFromPattern(QStringLiteral("<artist>/<album>/<title>"), fields, {}, fatSafe);
            EXPECT_EQ(name.count(u'/'), 2);
            for (const QString& component : name.split(u'/')) {
                EXPECT_FALSE(component.isEmpty());
                EXPECT_NE(component, QStringLiteral("."));
                EXPECT_NE(component, QStringLiteral(".."));
            }
        }
    }
}
