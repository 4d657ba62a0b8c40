// The registry file's text parser on any bytes, and the write -> read round trip of what it kept:
// what was parsed must format to text that parses completely and formats to the same text again.

#include "platform/registry/text_format.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using registry::detail::formatRegistry;
using registry::detail::Key;
using registry::detail::parseRegistry;
using registry::detail::ParseError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Key parsed;
    ParseError error;
    const bool whole = parseRegistry(text, parsed, &error);
    if (!whole && error.leftOut <= 0)
        std::abort(); // a partial parse must say what it left out

    const std::string written = formatRegistry(parsed);
    Key reread;
    ParseError rereadError;
    if (!parseRegistry(written, reread, &rereadError))
        std::abort(); // the program's own text must parse whole
    if (formatRegistry(reread) != written)
        std::abort(); // and read back to the same tree
    return 0;
}
