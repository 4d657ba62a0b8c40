#include "cli/run_settings.h"

#include <QDir>

SettingsOverlay OverlayFor(const CommandLine& line)
{
    SettingsOverlay overlay;
    if (line.encoder)
        overlay.strings.push_back({AppSettings::Encoder, line.encoder->toStdU16String()});
    if (line.noEncoder)
        overlay.absent.push_back(AppSettings::Encoder);
    if (line.outputFolder) {
        overlay.dwords.push_back({AppSettings::FolderOpt, 1});
        overlay.strings.push_back({AppSettings::Folder, line.outputFolder->toStdU16String()});
    }
    if (line.besideSource)
        overlay.dwords.push_back({AppSettings::FolderOpt, 0});
    if (line.deleteWav)
        overlay.dwords.push_back({AppSettings::DeleteWAV, *line.deleteWav ? 1u : 0u});
    if (line.copyTags)
        overlay.dwords.push_back({AppSettings::CopyTags, *line.copyTags ? 1u : 0u});
    return overlay;
}

QString AbsolutePath(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}
