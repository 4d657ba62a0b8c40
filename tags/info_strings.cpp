#include "tags/info_strings.h"

#include "platform/base/utf.h"

#include <taglib/infotag.h>

#include <string>

namespace tags {
namespace {

class Utf8InfoStrings : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override
    {
        // A value ends at its first NUL (the chunk's padding), as TagLib's own handler reads it.
        std::string text(data.data(), data.size());
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        return TagLib::String(base::utf8OrLatin1(text), TagLib::String::UTF8);
    }
    TagLib::ByteVector render(const TagLib::String& text) const override { return text.data(TagLib::String::UTF8); }
};

} // namespace

void UseUtf8InfoStrings()
{
    static Utf8InfoStrings handler;
    static const bool done = [] {
        TagLib::RIFF::Info::Tag::setStringHandler(&handler);
        return true;
    }();
    (void)done;
}

} // namespace tags
