// What the tag step reads from a source: the container's fields before the stream's, each key once
// whatever its letter case, and text that is not UTF-8 kept as Latin-1 rather than lost.

#include "tag_fixtures.h"

#include "platform/media/media_fixtures.h"
#include "support/test_environment.h"
#include "tags/copy_tags.h"
#include "tags/source_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <strings.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixtures::q;

const fs::path& folder()
{
    static const fs::path dir = testenv::makeTempDir("source-tags");
    return dir;
}

// A field's value under its key as the reader names it: TagLib's "TITLE", FFmpeg's "title".
std::string valueOf(const tags::SourceTags& found, const std::string& key)
{
    for (const tags::SourceField& field : found.fields)
        if (strcasecmp(field.key.c_str(), key.c_str()) == 0)
            return field.value;
    return "(none)";
}

TEST(SourceTags, TheContainersFieldsComeFirstAndEachKeyOnce)
{
    const fs::path source = folder() / "both.mkv";
    ASSERT_TRUE(fixtures::ffmpeg("-f lavfi -i sine=duration=0.2 -metadata TITLE=container -metadata:s:a:0 "
                                 "title=stream -metadata:s:a:0 extra=only-the-stream "
                                 + q(source)));
    tags::SourceTags found;
    ASSERT_EQ(tags::ReadSourceTags(source.u16string(), &found), S_OK);
    std::vector<std::string> keys;
    for (const tags::SourceField& field : found.fields)
        keys.push_back(field.key);
    // Container: title, ENCODER; then the stream's keys the container lacks.
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "ENCODER", "EXTRA", "DURATION"}));
    EXPECT_EQ(valueOf(found, "title"), "container");
    EXPECT_EQ(valueOf(found, "EXTRA"), "only-the-stream");
}

// RIFF INFO names no encoding and old taggers wrote Latin-1 Vorbis comments: such a title reaches
// the output as the text it was.
TEST(SourceTags, ValuesThatAreNotUtf8AreReadAsLatin1)
{
    for (const char* kind : {"wav", "flac"}) {
        SCOPED_TRACE(kind);
        const fs::path source = folder() / (std::string("latin1.") + kind);
        ASSERT_TRUE(fixtures::ffmpeg("-f lavfi -i sine=duration=0.2 -metadata " + testenv::shellQuote("title=Caf\xe9")
                                     + " -metadata " + testenv::shellQuote("artist=Bj\xf6rk") + " " + q(source)));
        tags::SourceTags found;
        ASSERT_EQ(tags::ReadSourceTags(source.u16string(), &found), S_OK);
        EXPECT_EQ(valueOf(found, "title"), "Caf\xc3\xa9");
        EXPECT_EQ(valueOf(found, "artist"), "Bj\xc3\xb6rk");

        const fs::path output = tagtest::makeOutput(folder(), "flac", tagtest::makeTone(folder()), kind);
        const tags::TagCopyResult copied = tags::CopyTags(source.u16string(), output.u16string(), output.u16string());
        EXPECT_EQ(copied.outcome, tags::TagCopyOutcome::Copied) << copied.reason;
        const TagLib::PropertyMap written = tagtest::taglibProperties(output);
        EXPECT_EQ(written["TITLE"].toString().to8Bit(true), "Caf\xc3\xa9");
        EXPECT_EQ(written["ARTIST"].toString().to8Bit(true), "Bj\xc3\xb6rk");
    }
}

// TagLib picks its reader by the name: a file named as another format still gives its own fields.
TEST(SourceTags, AFileNamedAsAnotherFormatGivesItsFields)
{
    for (const char* name : {"flac-named.mp3", "mp3-named.m4a"}) {
        SCOPED_TRACE(name);
        const fs::path made = folder() / (std::string(name).substr(0, 3) == "fla" ? "made.flac" : "made.mp3");
        ASSERT_TRUE(fixtures::ffmpeg("-y -f lavfi -i sine=duration=0.5 -metadata title=Real -metadata artist=Someone "
                                     + q(made)));
        const fs::path source = folder() / name;
        fs::rename(made, source);
        tags::SourceTags found;
        ASSERT_EQ(tags::ReadSourceTags(source.u16string(), &found), S_OK);
        EXPECT_EQ(valueOf(found, "title"), "Real");
        EXPECT_EQ(valueOf(found, "artist"), "Someone");
    }
}

} // namespace
