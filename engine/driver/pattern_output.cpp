#include "engine/driver/pattern_output.h"

#include "engine/driver/name_pattern.h"
#include "platform/base/file_system_kind.h"
#include "platform/shell/native_path.h"
#include "platform/shell/path.h"
#include "tags/source_tags.h"

QString PatternOutputBase(const QString& pattern, const QString& source, const QString& outputFolder, bool safeAlways)
{
    tags::SourceTags sourceTags;
    tags::ReadSourceTags(source.toStdU16String(), &sourceTags);
    const bool fatSafe = safeAlways || base::onWindowsFileSystem(shell::nativePath(outputFolder).toStdString());
    const QString relative = NameFromPattern(pattern, sourceTags.fields, shell::splitPath(source).fname, fatSafe);
    const QString folder = outputFolder.endsWith(u'/') ? outputFolder : outputFolder + u'/';
    return folder + relative + QStringLiteral(".wav");
}
