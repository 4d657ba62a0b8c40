// A picture's size from its header, for FLAC picture blocks: each cover format the ffmpeg tool
// writes, with the chunks and segments that come before the size, and every cut of the file
// gives the right size or none, never another.

#include "tag_fixtures.h"

#include "platform/media/media_fixtures.h"
#include "support/test_environment.h"
#include "tags/picture_size.h"

#include <gtest/gtest.h>

#include <string>

namespace tags {
void PrintTo(const PictureSize& s, std::ostream* out)
{
    *out << s.width << "x" << s.height << "x" << s.depth << " " << s.colours;
}
} // namespace tags

namespace {

namespace fs = std::filesystem;

TEST(PictureSize, EachFormatsHeaderGivesItsSizeAndACutOneNoneOrTheSame)
{
    const struct {
        const char* pixelFormat;
        const char* extension;
        tags::PictureSize size;
    } cases[] = {
        {"rgba", "png", {7, 5, 32, 0}},
        {"gray", "png", {7, 5, 8, 0}},
        {"pal8", "png", {7, 5, 24, 256}}, // its palette follows a pHYs chunk
        {"rgb8", "gif", {7, 5, 24, 256}},
        {"yuvj444p", "jpg", {7, 5, 24, 0}}, // the frame header follows JFIF and comment segments
    };
    const fs::path dir = testenv::makeTempDir("picture-size");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pixelFormat) + "." + c.extension);
        const fs::path file = dir / (std::string(c.pixelFormat) + "." + c.extension);
        ASSERT_TRUE(fixtures::ffmpeg("-nostdin -loglevel error -f lavfi -i testsrc=s=7x5 -frames:v 1 -pix_fmt "
                                     + std::string(c.pixelFormat) + " " + fixtures::q(file)));
        const std::string bytes = tagtest::fileText(file);
        EXPECT_EQ(tags::ReadPictureSize(bytes), c.size);
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            const tags::PictureSize cut = tags::ReadPictureSize(std::string_view(bytes).substr(0, length));
            if (cut != tags::PictureSize{}) {
                EXPECT_EQ(cut, c.size) << "cut at " << length;
            }
        }
    }
}

TEST(PictureSize, OtherBytesHaveNone)
{
    for (const std::string& bytes : {std::string(), std::string("BM\x36\0\0\0", 6), std::string("\xFF\xD8\xFF\xD9", 4),
                                     std::string("\xFF\xD8\xFF\xE0\x00\x01", 6), std::string(64, '\xFF')}) {
        EXPECT_EQ(tags::ReadPictureSize(bytes), tags::PictureSize{});
    }
}

} // namespace
