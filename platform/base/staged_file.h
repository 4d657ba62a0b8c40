#pragma once
// Files written under a name that shows they are unfinished, and given their final name only when
// whole: a killed process or a power cut leaves a hidden ".song.mp3.1a2b3c4d.part" beside the
// outputs, never a part of a file under a name that looks finished.
//
// Call sequence:
//   std::string staged;
//   base::UniqueFd fd = base::createStagedFile("/out/song.mp3", &staged);  // write into staged
//   ... the writer closes it ...
//   base::publishStaged(staged, "/out/song.mp3");   // EEXIST: try the next name
//   on any failure before that: ::unlink(staged)

#include "platform/base/unique_fd.h"

#include <string>
#include <string_view>

namespace base {

// [any thread] Creates a new empty file in finalPath's folder under a hidden, unique name that
// ends in ".part" (created exclusively, mode 0666 less the umask, never through a link); the
// caller owns it from then on. An invalid descriptor on failure, errno set (ENOENT for a missing
// folder, EACCES, EROFS, ...); *stagedPath is then unchanged.
UniqueFd createStagedFile(const std::string& finalPath, std::string* stagedPath);

// [any thread] Whether name (a file name, no folder) has the shape createStagedFile gives: a file
// some writer has not finished, or one a killed run left behind. Never anyone's source.
bool isStagedName(std::string_view name);

// [any thread] Flushes staged to the disk, then gives it the name target without ever replacing a
// file there (renameat2 with RENAME_NOREPLACE; link and unlink where the file system refuses that).
// 0, EEXIST when target is taken (staged is left as it was), or another errno value.
int publishStaged(const std::string& staged, const std::string& target);

} // namespace base
