#pragma once
// The registry file's text, in the registry editor's export form:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Wavory]
//   "Folder"="/home/a/Music"          REG_SZ: UTF-8 text with \\ and \" escapes, one NUL at the end
//   @="default value"                 the key's default value
//   "FolderOpt"=dword:00000001        REG_DWORD of exactly 4 bytes
//   "Blob"=hex:00,ff                  REG_BINARY
//   "Other"=hex(7):61,00,00,00,...    any other type (hex type code), or bytes with no plain form
//
// hex bytes are the value's exact bytes (strings: UTF-16LE). Long hex lists continue on the next
// line after a trailing backslash. Every key has its own header, parents before children, in
// creation order. Reading also accepts [HKEY_CLASSES_ROOT\...] headers, ';' comments, CRLF line
// ends and a UTF-8 byte order mark.

#include "platform/registry/hive.h"

#include <string>
#include <string_view>

namespace registry::detail {

std::string formatRegistry(const Key& root);

struct ParseError {
    int line = 0;       // of the first line left out
    std::string reason; // why that line was left out
    int leftOut = 0;    // how many lines were left out
};

// Keeps every key and value that parses; a line that does not is left out, and so are the values
// under a key header that does not. False (with the first problem and the count in *error) when
// anything was left out, so the text cannot be written back without losing something.
// A UTF-16LE text with its byte order mark is read as its UTF-8 form.
bool parseRegistry(std::string_view text, Key& root, ParseError* error);

} // namespace registry::detail
