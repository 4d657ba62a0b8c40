/*
 * Turns the result of a decode, or a skipped row, into one line of text for the user. The
 * functions keep no state and work from their arguments, so a reason built by one of them can go
 * through WithFilesKept to gain the names of the files left behind. An empty string from
 * ShortDecodeReason means there is nothing to report.
 */
#include "engine/driver/failure_reasons.h"

#include "platform/media/media_errors.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcRows, "wavory.rows", QtWarningMsg)

namespace {

QString seconds(long long ms)
{
    // One decimal is enough: ShortDecodeReason reports only gaps of more than 250 ms, so its two
    // figures never print alike.
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1);
}

} // namespace

QString DecodeFailureReason(HRESULT status, const QString& wavPath)
{
    // Asked before the switch, so a status that carries an errno gets the system's own wording;
    // zero leaves the choice to the switch. The text from strerror is in the locale's encoding,
    // hence fromLocal8Bit.
    if (const int error = sourceOpenErrno(status))
        return QStringLiteral("cannot open the file: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
    switch (status) {
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND_CODE):
        return QStringLiteral("the file does not exist");
    case HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED_CODE):
        return QStringLiteral("Permission denied (reading the file, or writing %1)").arg(wavPath);
    case HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL_CODE):
        return QStringLiteral("cannot write to %1: No space left on device").arg(wavPath);
    case HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE_CODE):
        return QStringLiteral("the decoded audio is larger than a WAV file can hold (4 GiB)");
    case VFW_E_UNKNOWN_FILE_TYPE:
        return QStringLiteral("not a media file that any installed demuxer reads");
    case VFW_E_INVALID_FILE_FORMAT:
        // FFmpeg's own words for AVERROR_INVALIDDATA, which is what the decoder said.
        return QStringLiteral("the decoder says: Invalid data found when processing input");
    case VFW_E_UNSUPPORTED_STREAM:
        return QStringLiteral("no decoder for its audio is installed");
    case VFW_E_CANNOT_CONNECT:
    case VFW_E_CANNOT_RENDER:
        return QStringLiteral("no audio stream");
    case VFW_E_FILE_TOO_SHORT:
        return QStringLiteral("the file ends before the length it states");
    case MEDIA_E_SPAN_STARTS_PAST_END:
        return QStringLiteral("the track starts past the end of the file's audio");
    case MEDIA_E_SPAN_ENDS_PAST_END:
        return QStringLiteral("the track ends past the end of the file's audio");
    case REGDB_E_CLASSNOTREG:
        return QStringLiteral("a part of the decoder is not registered (run the registration again)");
    case E_OUTOFMEMORY:
        return QStringLiteral("out of memory");
    default:
        return QStringLiteral("the decode failed (%1)").arg(QString::fromUtf8(describeHResult(status)));
    }
}

QString ShortDecodeReason(long long decodedMs, long long statedMs)
{
    if (statedMs <= 0)
        return {};
    // The larger of 250 ms and one percent: 10000 ms stated allows 250, 60000 allows 600. So 9750
    // of 10000 passes and 9749 is reported; a decode longer than stated gives a negative gap and
    // passes.
    const long long tolerance = std::max(250LL, statedMs / 100);
    if (statedMs - decodedMs <= tolerance)
        return {};
    return QStringLiteral("only %1 of %2 s could be decoded").arg(seconds(decodedMs), seconds(statedMs));
}

QString WithFilesKept(const QString& reason, const QStringList& files)
{
    QStringList names;
    for (const QString& file : files)
        names.push_back(QFileInfo(file).fileName());
    if (names.isEmpty())
        return reason;
    return reason + QStringLiteral("; kept: ") + names.join(QStringLiteral(", "));
}

QString AlreadyConvertedReason(const QString& outputPath)
{
    // The whole path stays here, unlike in WithFilesKept, which cuts to file names.
    return QStringLiteral("already converted: %1").arg(outputPath);
}
