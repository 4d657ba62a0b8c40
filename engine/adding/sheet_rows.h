#pragma once
// Album images with a CUE sheet become their tracks when they are added: a sheet (or an image
// holding one) gives one row per track, and Add Folder leaves out the images its sheets name.

#include <QString>
#include <QSet>
#include <QStringList>

#include <vector>

// One row to append for an added file.
struct AddedRow {
    QString path;      // the file added: the sheet, or the image holding the sheet, or the file itself
    int track = 0;     // the sheet's track number; 0: the whole file
    QString label;     // the row's name for a track ("album.cue 03 - Title"); empty: the file's name
    qint64 bytes = -1; // a track's share of its image's size, by time; -1: the file's own size
};

// [any thread] The rows for path: each track of a sheet or of an image's own sheet (a sheet that
// cannot be read or names no track gives one row of the sheet itself, which fails with the
// reason when converted); any other file as it is. Opens only sheets and images of the formats
// that carry sheets.
std::vector<AddedRow> RowsOfAddedFile(const QString& path);

// [any thread] The images (absolute paths, as found on the disk) that the sheets among files name:
// a folder with an album image and its sheet adds the tracks, not the image as well.
QSet<QString> SheetImagesAmong(const QStringList& files);

// [tests] Called on each thread that opens a sheet, or an image for the sheet it may hold, before it
// does (null: nothing is called): a test sees which thread reads the disk.
void SetSheetReadObserver(void (*observer)());
