#pragma once
// How TagLib reads and writes the text of RIFF INFO chunks, which name no encoding.

namespace tags {

// [any thread; idempotent] Makes TagLib write INFO text as UTF-8 (what readers, FFmpeg among them,
// expect today; TagLib's default turns every non-Latin-1 character into "?") and read it as UTF-8
// where it is, else as Latin-1 (what old writers used). Process-wide.
void UseUtf8InfoStrings();

} // namespace tags
