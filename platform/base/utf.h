#pragma once
// The one UTF-8 <-> UTF-16 converter pair. Paths cross between POSIX bytes and the program's UTF-16
// strings only through it: with Undecodable::Escape each byte that is not part of well-formed UTF-8
// becomes U+DC80-U+DCFF on the way in and the same byte again on the way out, so a file name from
// an old disk ("caf\xe9.mp3") survives byte for byte. Undecodable::Refuse is for text that must be
// well-formed (the registry file).

#include <optional>
#include <string>
#include <string_view>

namespace base {

enum class Undecodable {
    Escape, // a stray byte 0x80-0xFF <-> U+DC80-U+DCFF
    Refuse, // no result
};

// [any thread] UTF-8 to UTF-16. Stray bytes, truncated sequences, overlong forms, encoded surrogates
// and values past U+10FFFF are undecodable, byte by byte. With Escape there is always a result.
std::optional<std::u16string> toUtf16(std::string_view utf8, Undecodable undecodable = Undecodable::Escape);

// [any thread] UTF-16 to UTF-8. With Escape a lone U+DC80-U+DCFF becomes its byte again; any other
// lone surrogate has no UTF-8 form, so there is no result (with Refuse: any lone surrogate).
std::optional<std::string> toUtf8(std::u16string_view utf16, Undecodable undecodable = Undecodable::Escape);

// [any thread] text itself when it is well-formed UTF-8; otherwise its bytes read as Latin-1 (ISO
// 8859-1: each byte the code point of its value), in UTF-8. For text that names no encoding, such as
// the tags of old files: one stray byte means the whole text was not written as UTF-8.
std::string utf8OrLatin1(std::string_view text);

// [any thread] As utf8OrLatin1, but the bytes 0x80-0x9F, control characters in Latin-1 that no
// text holds, are read as Windows-1252 reads them (quotes, dashes, the euro sign): the code page
// Windows programs write plain text in. The five bytes it leaves undefined stay Latin-1.
std::string utf8OrWindows1252(std::string_view text);

} // namespace base
