/*
 * Turns an added file into rows: one for a plain file, or one per track when it is a cue sheet or
 * has one embedded. SheetImagesAmong gives the images that the sheet files in a list refer to, so
 * that a caller can leave them out. Both call the observer before they read a sheet.
 */
#include "engine/adding/sheet_rows.h"

#include "cue/cue_on_demand.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<void (*)()> sheetReadObserver{nullptr};

void aboutToReadSheet()
{
    // Loaded once, so the pointer tested is the one called even if another thread changes it
    // meanwhile.
    if (void (*observer)() = sheetReadObserver.load())
        observer();
}

QString trackLabel(const QString& sheetName, const cue::CueTrack& track)
{
    // Track 3 titled "Intro" of "album.cue" gives "album.cue 03 - Intro".
    QString label = sheetName + u' ' + QStringLiteral("%1").arg(track.number, 2, 10, QChar(u'0'));
    if (!track.title.empty())
        label += QStringLiteral(" - ") + QString::fromStdString(track.title);
    return label;
}

} // namespace

std::vector<AddedRow> RowsOfAddedFile(const QString& path)
{
    const std::u16string widePath = path.toStdU16String();
    const bool isSheet = cue::IsCueSheetPath(widePath);
    AddedRow whole;
    whole.path = path;
    if (!isSheet && !cue::MayHoldEmbeddedSheet(widePath))
        return {whole};
    aboutToReadSheet();
    const cue::CueSheet sheet =
        isSheet ? cue::ReadCueSheetOnDemand(widePath) : cue::ReadEmbeddedCueSheetOnDemand(widePath);
    // Without tracks the file is still added, as one whole row.
    if (sheet.tracks.empty())
        return {whole};
    std::vector<AddedRow> rows;
    rows.reserve(sheet.tracks.size());
    const QString sheetName = QFileInfo(path).fileName();
    // Images and their lengths, asked once each.
    std::u16string lastImage;
    double imageSeconds = -1;
    qint64 imageBytes = 0;
    for (const cue::CueTrack& track : sheet.tracks) {
        // Looks the image up again only when it differs from the previous track's.
        if (track.image != lastImage) {
            lastImage = track.image;
            imageSeconds = track.failure.empty() ? cue::ImageSecondsOnDemand(track.image) : -1;
            imageBytes = QFileInfo(QString::fromStdU16String(track.image)).size();
        }
        const double seconds = cue::TrackSeconds(track, imageSeconds);
        qint64 bytes = 0;
        // The track's share of the image by time: 100 s of a 400 s image of 40,000,000 bytes gives
        // 10,000,000. An unknown length leaves 0.
        if (seconds > 0 && imageSeconds > 0)
            bytes = static_cast<qint64>(static_cast<double>(imageBytes) * std::min(1.0, seconds / imageSeconds));
        rows.push_back(AddedRow{path, track.number, trackLabel(sheetName, track), bytes});
    }
    return rows;
}

QSet<QString> SheetImagesAmong(const QStringList& files)
{
    QSet<QString> images;
    for (const QString& file : files) {
        if (!cue::IsCueSheetPath(file.toStdU16String()))
            continue;
        aboutToReadSheet();
        for (const cue::CueTrack& track : cue::ReadCueSheetOnDemand(file.toStdU16String()).tracks)
            images.insert(QFileInfo(QString::fromStdU16String(track.image)).absoluteFilePath());
    }
    return images;
}

void SetSheetReadObserver(void (*observer)()) { sheetReadObserver = observer; }
