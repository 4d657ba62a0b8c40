/*
 * Caller-supplied fields come first and the source's tags fill in the rest, then the output folder
 * decides how strict the name must be, and NameFromPattern turns it all into a path relative to
 * that folder.
 */
#include "engine/driver/pattern_output.h"

#include "engine/driver/name_pattern.h"
#include "platform/base/file_system_kind.h"
#include "platform/shell/native_path.h"
#include "platform/shell/path.h"
#include "tags/tag_library.h"

#include <algorithm>
#include <iterator>

bool NamesMustBeFatSafe(const QString& outputFolder, bool safeAlways)
{
    // safeAlways is tested first, so the file system is not asked when the answer is already
    // settled.
    return safeAlways || base::onWindowsFileSystem(shell::nativePath(outputFolder).toStdString());
}

QString PatternOutputBase(const QString& pattern, const QString& source, const QString& outputFolder, bool safeAlways,
                          const std::vector<tags::SourceField>& known, const QString& ownName)
{
    tags::SourceTags sourceTags;
    tags::ReadSourceTagsOnDemand(source.toStdU16String(), &sourceTags);
    // The first value of a field counts; a field known, even empty, hides the source's.
    std::vector<tags::SourceField> fields = known;
    // Compares with known, not with the growing fields, so a key the source repeats keeps all its
    // values, in their order.
    std::copy_if(sourceTags.fields.begin(), sourceTags.fields.end(), std::back_inserter(fields),
                 [&known](const tags::SourceField& field) {
                     return std::none_of(known.begin(), known.end(), [&field](const tags::SourceField& k) {
                         return tags::SameFieldKey(k.key, field.key);
                     });
                 });
    const bool fatSafe = NamesMustBeFatSafe(outputFolder, safeAlways);
    const QString relative =
        NameFromPattern(pattern, fields, shell::splitPath(ownName.isEmpty() ? source : ownName).fname, fatSafe);
    // "/out" and "/out/" both give "/out/name.wav".
    const QString folder = outputFolder.endsWith(u'/') ? outputFolder : outputFolder + u'/';
    return folder + relative + QStringLiteral(".wav");
}
