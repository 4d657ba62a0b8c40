#pragma once
// The names of the files a batch writes: the WAV file of a row and the encoded file made from it.
// A batch never writes over a file it did not create: a name that is taken gives way to the first
// free "name (2).ext", "name (3).ext", ... in the same folder.

#include <QString>

// [any thread] path with its extension (the last "." of the last component and what follows)
// replaced by ext; a dot is put before an ext that lacks one. "/a/song.mp3", ".wav" -> "/a/song.wav".
QString ReplaceExtension(const QString& path, const QString& ext);

// [any thread] "name (n).ext" for "name.ext" in the same folder; n >= 2. A name that would pass the
// file system's limit of 255 bytes has its base name shortened to fit.
QString NumberedName(const QString& path, int n);

// An output is written under a staged name beside its final one and published once whole, so a
// killed run leaves no part of a file under a name that looks finished:
//   const QString staged = CreateStagedFile(wanted, &why);   // the writer writes into staged
//   const QString final = PublishStagedFile(staged, wanted, &why);
//   on any failure, or when the output is not whole: shell::removeFile(staged)

// [any thread] Creates a new empty file for the output wanted will be: hidden, in wanted's folder,
// named to show it is unfinished (".song.mp3.1a2b3c4d.part"), unique to this call, created
// exclusively and never through a link; the caller owns it. Empty when no file can be created
// there (missing or read-only folder, path too long); errorText then says why.
QString CreateStagedFile(const QString& wanted, QString* errorText = nullptr);

// [any thread] Gives the whole file staged the name wanted, or the first free numbered name
// ("name (2).ext", ...), never replacing a file that is there, even one that appeared meanwhile;
// gives the name it took. Empty when it cannot (staged then stays where it was, the caller's to
// remove); errorText then says why.
QString PublishStagedFile(const QString& staged, const QString& wanted, QString* errorText = nullptr);

// [any thread] As PublishStagedFile, but under wanted only, never a numbered name: a name that is
// taken (even by a file that appeared meanwhile) gives NameTaken. On anything but Published staged
// stays where it was, the caller's to remove; on Failed errorText says why.
enum class ExactPublish { Published, NameTaken, Failed };
ExactPublish PublishStagedFileExactly(const QString& staged, const QString& wanted, QString* errorText = nullptr);

// [any thread] Whether something (a file, a folder, a link, even a dangling one) has the name path.
bool NameIsTaken(const QString& path);

// [any thread] Whether both paths name one existing file (the same inode; links and doubled
// separators do not fool it).
bool IsSameFile(const QString& a, const QString& b);

// [any thread] The folder a row's output goes into when the folder structure is kept: outputFolder
// followed by the path of sourceFolder below addedFolder (the folder the user added, which the
// search found the file under). "/out", "/m/Music/A/B/", "/m/Music" -> "/out/A/B". outputFolder
// itself for a file added on its own (addedFolder empty), for a file directly in addedFolder, and
// for a sourceFolder that does not lie below addedFolder; never a path that climbs out of outputFolder.
QString KeptFolderPath(const QString& outputFolder, const QString& sourceFolder, const QString& addedFolder);

// [any thread] Size of the file in bytes; -1 when it does not exist or cannot be examined.
qint64 FileSizeOf(const QString& path);
