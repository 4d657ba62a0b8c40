/*
 * Prepares a run's settings and folders from the parsed command line. OverlayFor adds entries only
 * for options that were given, and copies the output folder as it stands, so AbsolutePath has to
 * be applied to it beforehand. MakeOutputFolder is the one function here that changes the disk.
 */
#include "cli/run_settings.h"

#include "platform/shell/native_path.h"

#include <QDir>

#include <algorithm>

#include <filesystem>
#include <system_error>

SettingsOverlay OverlayFor(const CommandLine& line)
{
    SettingsOverlay overlay;
    if (line.encoder)
        overlay.strings.push_back({AppSettings::Encoder, line.encoder->toStdU16String()});
    // Recorded as absent, because having no entry at all means the option was not given.
    if (line.noEncoder)
        overlay.absent.push_back(AppSettings::Encoder);
    // A folder needs two entries, the choice (FolderOpt 1) and the path; besideSource stores only
    // FolderOpt 0.
    if (line.outputFolder) {
        overlay.dwords.push_back({AppSettings::FolderOpt, 1});
        overlay.strings.push_back({AppSettings::Folder, line.outputFolder->toStdU16String()});
    }
    if (line.besideSource)
        overlay.dwords.push_back({AppSettings::FolderOpt, 0});
    // The test asks whether the option was given, the dereference what it said: an explicit no
    // stores 0, which differs from adding no entry.
    if (line.deleteWav)
        overlay.dwords.push_back({AppSettings::DeleteWAV, *line.deleteWav ? 1u : 0u});
    if (line.copyTags)
        overlay.dwords.push_back({AppSettings::CopyTags, *line.copyTags ? 1u : 0u});
    if (line.keepFolders)
        overlay.dwords.push_back({AppSettings::KeepFolders, *line.keepFolders ? 1u : 0u});
    if (line.sampleRate)
        overlay.dwords.push_back({AppSettings::SampleRate, static_cast<DWORD>(*line.sampleRate)});
    if (line.bits)
        overlay.dwords.push_back({AppSettings::BitsPerSample, static_cast<DWORD>(*line.bits)});
    if (line.channels)
        overlay.dwords.push_back({AppSettings::Channels, static_cast<DWORD>(*line.channels)});
    if (line.namePattern)
        overlay.strings.push_back({AppSettings::NamePattern, line.namePattern->toStdU16String()});
    if (line.skipExisting)
        overlay.dwords.push_back({AppSettings::ExistingOutput, *line.skipExisting ? 1u : 0u});
    if (line.safeNames)
        overlay.dwords.push_back({AppSettings::SafeNames, *line.safeNames ? 1u : 0u});
    return overlay;
}

QString AbsolutePath(const QString& path)
{
    // The current folder as the system names it: QDir's form of it would lose bytes that are not UTF-8.
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    // With /home/u as current folder, "a/../b" becomes /home/u/b. cleanPath works on the text
    // alone, so ".." after a symbolic link drops the link's name and does not follow it.
    return QDir::cleanPath(shell::currentFolder() + u'/' + path);
}

QString MakeOutputFolder(const QString& folder)
{
    const std::filesystem::path path(shell::nativePath(folder).toStdString());
    std::error_code error;
    // With an error code, exists returns false instead of throwing when the path cannot be
    // examined, and the creation below then reports the reason.
    if (std::filesystem::exists(path, error)) {
        if (std::filesystem::is_directory(path, error))
            return {};
        return QStringLiteral("%1 is not a folder").arg(folder);
    }
    // A part of it that exists but is no folder fails here too, with the system's reason.
    if (!std::filesystem::create_directories(path, error) && error)
        return QStringLiteral("cannot create %1: %2").arg(folder, QString::fromLocal8Bit(error.message()));
    // Also reached when create_directories returns false without an error, as it does if the
    // folder has appeared since the check above.
    return {};
}
