#include "cue/sheet_parse.h"

#include "platform/base/unique_fd.h"
#include "platform/base/utf.h"

extern "C" {
#include <libcue.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>

namespace cue {
namespace {

namespace fs = std::filesystem;

// Far above any real sheet (a hundred tracks with long texts is some kilobytes): larger input is
// no sheet and is not handed to the parser.
constexpr std::size_t kLargestSheet = 1 << 20;

// libcue's parser keeps its state in globals: one parse at a time in the process.
std::mutex& parserLock()
{
    static std::mutex lock;
    return lock;
}

// libcue tells every syntax error on standard error, which is wavory-convert's own: while it
// parses, that descriptor leads nowhere. (A line another thread writes in those microseconds is
// lost; the parse never waits on anything.)
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        base::UniqueFd nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        m_saved = base::UniqueFd(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0));
        if (!nowhere || !m_saved || ::dup2(nowhere.get(), STDERR_FILENO) < 0)
            m_saved = base::UniqueFd();
    }
    ~QuietStandardError()
    {
        std::fflush(stderr);
        if (m_saved)
            ::dup2(m_saved.get(), STDERR_FILENO);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    base::UniqueFd m_saved;
};

struct CdDeleter {
    void operator()(Cd* cd) const { cd_delete(cd); }
};
using CdPtr = std::unique_ptr<Cd, CdDeleter>;

std::string textOf(const char* text) { return text ? std::string(text) : std::string(); }

std::string cdText(Pti pti, const Cdtext* cdtext) { return cdtext ? textOf(cdtext_get(pti, cdtext)) : std::string(); }

fs::path pathOf(const std::u16string& path) { return fs::path(base::toUtf8(path).value_or(std::string())); }

std::u16string textOfPath(const fs::path& path) { return base::toUtf16(path.native()).value_or(std::u16string()); }

bool isFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// The image a FILE line names: the name itself when it is there, else (letter case ignored, as
// the disks sheets are made on do) the same name, else a file beside it of the same base name (a
// sheet made for "x.wav" next to "x.flac"); the named path when none is found.
fs::path findImage(const fs::path& folder, std::string name, bool* found)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    const fs::path named = fs::path(name).is_absolute() ? fs::path(name) : folder / name;
    *found = isFile(named);
    if (*found)
        return named;
    const std::string wantedName = lowerAscii(named.filename().string());
    const std::string wantedStem = lowerAscii(named.stem().string());
    std::vector<fs::path> sameName;
    std::vector<fs::path> sameStem;
    std::error_code error;
    for (fs::directory_iterator it(named.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const fs::path& candidate = it->path();
        if (lowerAscii(candidate.extension().string()) == ".cue" || !isFile(candidate))
            continue;
        if (lowerAscii(candidate.filename().string()) == wantedName)
            sameName.push_back(candidate);
        else if (lowerAscii(candidate.stem().string()) == wantedStem)
            sameStem.push_back(candidate);
    }
    std::vector<fs::path>& best = sameName.empty() ? sameStem : sameName;
    if (best.empty())
        return named;
    std::sort(best.begin(), best.end());
    *found = true;
    return best.front();
}

void addField(std::vector<tags::SourceField>& fields, const char* key, const std::string& value)
{
    if (!value.empty())
        fields.push_back({key, value});
}

// The track's INDEX 01, where it starts: libcue's start when the sheet has none.
long startOf(const Track* track)
{
    const long index = track_get_index(track, 1);
    return index >= 0 ? index : track_get_start(track);
}

CueSheet tracksOf(const Cd* cd, const fs::path& folder, const fs::path* onlyImage)
{
    CueSheet sheet;
    const int count = cd_get_ntrack(cd);
    if (count <= 0) {
        sheet.failure = "not a CUE sheet: it names no track";
        return sheet;
    }
    bool namesFile = onlyImage != nullptr;
    for (int i = 1; i <= count && !namesFile; ++i) {
        const Track* track = cd_get_track(cd, i);
        namesFile = track && track_get_filename(track);
    }
    if (!namesFile) {
        sheet.failure = "not a CUE sheet: it names no file";
        return sheet;
    }
    const Cdtext* disc = cd_get_cdtext(cd);
    const std::string album = cdText(PTI_TITLE, disc);
    const std::string albumArtist = cdText(PTI_PERFORMER, disc);
    const std::string discComposer = cdText(PTI_SONGWRITER, disc);
    const std::string genre = cdText(PTI_GENRE, disc);
    Rem* discRem = cd_get_rem(cd);
    const std::string date = discRem ? textOf(rem_get(REM_DATE, discRem)) : std::string();
    for (int i = 1; i <= count; ++i) {
        const Track* track = cd_get_track(cd, i);
        if (!track)
            continue;
        CueTrack out;
        out.number = i;
        const std::string fileName = textOf(track_get_filename(track));
        bool found = onlyImage != nullptr;
        const fs::path image = onlyImage          ? *onlyImage
                               : fileName.empty() ? fs::path()
                                                  : findImage(folder, fileName, &found);
        out.image = textOfPath(image);
        out.span.start = startOf(track);
        // The first track of a file starts with it: what lies before its INDEX 01 (a pregap, a hidden
        // track) has no track before it in that file, and the tracks joined must give the whole file.
        const Track* previous = i > 1 ? cd_get_track(cd, i - 1) : nullptr;
        const bool firstOfFile = !previous || (!onlyImage && textOf(track_get_filename(previous)) != fileName);
        if (firstOfFile && out.span.start > 0)
            out.span.start = 0;
        // To the next track's INDEX 01 when it is in the same file: its pregap is this track's end.
        const Track* next = i < count ? cd_get_track(cd, i + 1) : nullptr;
        if (next && (onlyImage || textOf(track_get_filename(next)) == fileName))
            out.span.end = startOf(next);
        const Cdtext* text = track_get_cdtext(track);
        out.title = base::utf8OrLatin1(cdText(PTI_TITLE, text));
        std::string artist = cdText(PTI_PERFORMER, text);
        std::string composer = cdText(PTI_SONGWRITER, text);
        std::string isrc = textOf(track_get_isrc(track));
        if (isrc.empty())
            isrc = cdText(PTI_UPC_ISRC, text);
        Rem* trackRem = track_get_rem(track);
        std::string trackDate = trackRem ? textOf(rem_get(REM_DATE, trackRem)) : std::string();
        addField(out.fields, "TITLE", out.title);
        addField(out.fields, "ARTIST", artist.empty() ? albumArtist : artist);
        addField(out.fields, "ALBUM", album);
        addField(out.fields, "ALBUMARTIST", albumArtist);
        addField(out.fields, "TRACKNUMBER", std::to_string(i));
        addField(out.fields, "TRACKTOTAL", std::to_string(count));
        addField(out.fields, "DATE", trackDate.empty() ? date : trackDate);
        addField(out.fields, "GENRE", genre);
        addField(out.fields, "ISRC", isrc);
        addField(out.fields, "COMPOSER", composer.empty() ? discComposer : composer);

        if (fileName.empty() && !onlyImage)
            out.failure = "the sheet names no file for track " + std::to_string(i);
        else if (!found)
            out.failure = "the file " + image.string() + " named by the sheet is missing";
        else if (out.span.start < 0)
            out.failure = "track " + std::to_string(i) + " has no start time";
        else if (out.span.end != DecodeSpan::kToTheEnd && out.span.end <= out.span.start)
            out.failure = "the times go backwards: track " + std::to_string(i) + " starts at "
                          + SheetTime(out.span.start) + ", track " + std::to_string(i + 1) + " at "
                          + SheetTime(out.span.end);
        sheet.tracks.push_back(std::move(out));
    }
    return sheet;
}

} // namespace

std::string SheetText(std::string_view bytes)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Some Windows tools write sheets in UTF-16, always with its mark.
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    if (littleEndian || bytes.starts_with("\xFE\xFF")) {
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto first = static_cast<unsigned char>(bytes[i]);
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            units.push_back(static_cast<char16_t>(littleEndian ? first | second << 8 : first << 8 | second));
        }
        return base::toUtf8(units).value_or(std::string());
    }
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    return base::utf8OrWindows1252(bytes);
}

CueSheet ParseSheet(std::string_view bytes, const std::u16string& folder, const std::u16string* onlyImage)
{
    CueSheet sheet;
    if (bytes.size() > kLargestSheet) {
        sheet.failure = "not a CUE sheet: too large";
        return sheet;
    }
    std::string text = SheetText(bytes);
    if (text.find('\0') != std::string::npos) {
        sheet.failure = "not a CUE sheet: it holds binary data";
        return sheet;
    }
    // The parser wants each line ended, the last one too.
    text += '\n';
    CdPtr cd;
    {
        const std::lock_guard lock(parserLock());
        const QuietStandardError quiet;
        cd.reset(cue_parse_string(text.c_str()));
    }
    if (!cd) {
        sheet.failure = "not a CUE sheet: it cannot be parsed";
        return sheet;
    }
    const fs::path image = onlyImage ? pathOf(*onlyImage) : fs::path();
    return tracksOf(cd.get(), pathOf(folder), onlyImage ? &image : nullptr);
}

CueSheet ParseCueSheet(std::string_view bytes, const std::u16string& folder)
{
    return ParseSheet(bytes, folder, nullptr);
}

CueSheet ReadCueSheet(const std::u16string& path)
{
    const fs::path file = pathOf(path);
    std::string bytes;
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) {
        CueSheet sheet;
        sheet.failure = "cannot read the sheet " + file.string() + ": " + error.message();
        return sheet;
    }
    if (size > kLargestSheet) {
        CueSheet sheet;
        sheet.failure = "not a CUE sheet: too large";
        return sheet;
    }
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        CueSheet sheet;
        sheet.failure = "cannot read the sheet " + file.string();
        return sheet;
    }
    return ParseCueSheet(bytes, textOfPath(file.parent_path()));
}

} // namespace cue
