// The batch driver: starting a row and its decode stage.

#include "engine/batch/batch_driver.h"
#include "engine/batch/row_state.h"
#include "engine/driver/failure_reasons.h"
#include "engine/driver/find_encoder.h"
#include "engine/driver/kept_folder.h"
#include "engine/driver/output_paths.h"
#include "engine/driver/pattern_output.h"
#include "engine/driver/wav_layout.h"
#include "platform/com/comptr.h"
#include "platform/shell/native_path.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// The source's full path from the row's folder (ending with a separator) and file name.
QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

// Why an encoder could not be started.
QString encoderMissingReason(const std::u16string& name)
{
    return QStringLiteral("encoder '%1' is not installed").arg(QString::fromStdU16String(name));
}

// Whether the WAV's samples are what its decode would make in the format asked for: integer PCM
// an encoder takes as it is, at the rate, width and channels wanted (0 keeps the source's).
bool EncodesAsItIs(const WavLayout& wav, const PcmOutputFormat& wanted)
{
    return wav.isIntegerPcm() && (wanted.rate == 0 || std::cmp_equal(wanted.rate, wav.samplesPerSecond))
           && (wanted.bits == 0 || std::cmp_equal(wanted.bits, wav.bitsPerSample))
           && (wanted.channels == 0 || std::cmp_equal(wanted.channels, wav.channels));
}

// All the samples its header declares, in whole frames of whole bytes.
bool IsWholeWav(const WavLayout& wav)
{
    const std::uint64_t frameBytes = std::uint64_t{wav.channels} * (wav.bitsPerSample / 8u);
    return wav.bitsPerSample % 8 == 0 && frameBytes > 0 && wav.dataSize == wav.declaredDataSize
           && wav.dataSize % frameBytes == 0;
}

} // namespace

BatchDriver::BatchDriver(BatchRows& rows, const BatchSettings& settings) : m_rows(rows), m_settings(settings) { }

BatchDriver::~BatchDriver() { Abandon(); }

void BatchDriver::AddListener(BatchListener* listener) { m_listeners.push_back(listener); }

void BatchDriver::RemoveListener(BatchListener* listener) { std::erase(m_listeners, listener); }

void BatchDriver::SetRowState(int row, QStringView state)
{
    m_rows.setRowState(row, state);
    const QString text = state.toString();
    Tell([&](BatchListener& l) { l.rowStateChanged(row, text); });
}

void BatchDriver::EndRow(int row, RowOutcome outcome, const QString& reason, const QStringList& files,
                         std::shared_ptr<const MeasuredRow> measured)
{
    m_rows.setRowReason(row, reason);
    const QStringView state = item_state::textOf(outcome);
    SetRowState(row, state);
    if (!reason.isEmpty())
        qCInfo(lcRows).noquote() << state << m_rows.rowFolder(row) + m_rows.rowFileName(row) << reason;
    const RowEnd end{row, outcome, reason, files, std::move(measured)};
    Tell([&](BatchListener& l) { l.rowEnded(end); });
}

QStringList BatchDriver::CurrentWavKept() const
{
    if (m_wavIsOurs && m_wavIdentity.exists() && FileIdentityOf(m_wavPath) == m_wavIdentity)
        return {m_wavPath};
    return {};
}

void BatchDriver::ReportIfEnded()
{
    if (!m_batchActive || IsRunning())
        return;
    m_batchActive = false;
    Tell([](BatchListener& l) { l.batchEnded(); });
}

void BatchDriver::Convert(int row)
{
    // Not while the worker of a stopped row still runs: the driver holds one row's work only.
    if (m_converting || m_encodeJob || row < 0 || row >= m_rows.rowCount())
        return;
    m_row = row;
    m_bytesCopied = 0;
    m_batchActive = true;
    m_converting = true;
    if (!StartRow(row))
        EndConversion();
}

void BatchDriver::EndConversion()
{
    m_converting = false;
    ReportIfEnded();
}

QString OutputFolderFor(const BatchSettings& settings, const QString& sourceFolder, const QString& addedFolder)
{
    const QString outputFolder = settings.OutputFolderFor(sourceFolder);
    if (!settings.KeepFoldersBelowOutput())
        return outputFolder;
    return KeptFolderPath(outputFolder, sourceFolder, addedFolder);
}

QString BatchDriver::OutputFolderOf(int row) const
{
    return OutputFolderFor(m_settings, m_rows.rowFolder(row), m_rows.addedFolderOf(row));
}

bool BatchDriver::StartRow(int row)
{
    const QString folder = m_rows.rowFolder(row);
    const QString name = m_rows.rowFileName(row);
    QString source = joinPath(folder, name);
    const std::optional<TrackOfRow> track = ResolveTrackRow(source, m_rows.rowTrack(row));
    const QString outputFolder = OutputFolderOf(row);
    const QString pattern = m_settings.NamePattern();
    // base: the path the row's outputs are named from, their extensions replacing its own.
    QString base;
    if (pattern.isEmpty()) {
        // A track's name comes from its sheet, which may hold what the output's file system refuses.
        base = joinPath(outputFolder,
                        track ? DefaultTrackName(m_rows.rowTrack(row), track->fields,
                                                 NamesMustBeFatSafe(outputFolder, m_settings.SafeNamesAlways()))
                                    + QStringLiteral(".wav")
                              : name);
        m_keptFolderRoot = m_settings.KeepFoldersBelowOutput() ? m_settings.OutputFolderFor(folder) : QString();
        m_keptFolder = outputFolder;
    } else {
        // A track is named from its sheet's fields first, then from its image's own tags.
        base = track ? PatternOutputBase(pattern, track->image, outputFolder, m_settings.SafeNamesAlways(),
                                         track->fields, track->fileName)
                     : PatternOutputBase(pattern, source, outputFolder, m_settings.SafeNamesAlways());
        // The pattern's folders are made as the kept ones are, from the top of them down.
        m_keptFolderRoot = m_settings.KeepFoldersBelowOutput() ? m_settings.OutputFolderFor(folder) : outputFolder;
        m_keptFolder = QFileInfo(base).path();
    }
    const QString wavPath = ReplaceExtension(base, QStringLiteral(".wav"));
    DecodeSpan span;
    m_tagOverrides.clear();
    m_track.reset();
    if (track) {
        // A track is decoded from its image, which also gives the tags the sheet lacks.
        source = track->image;
        span = track->span;
        m_tagOverrides = track->fields;
        m_track = track;
    }
    m_sourcePath = source;
    m_outputBase = base;
    m_meter.reset();
    // A WAV source states its length in its data chunk, which the decoder disbelieves (and so
    // states nothing) when the file holds less; a track of it states its share.
    const WavLayout sourceWav = ReadWavLayout(source);
    const bool plainSamples = sourceWav.formatTag == kWavFormatPcm || sourceWav.formatTag == kWavFormatIeeeFloat;
    m_statedLengthMs = plainSamples ? span.lengthMs(sourceWav.milliseconds(sourceWav.declaredDataSize)) : -1;
    m_shortReason.clear();
    m_rows.setRowReason(row, {}); // a reason of an earlier batch no longer holds
    Tell([&](BatchListener& l) { l.rowStarted(row); });
    if (track && !track->failure.isEmpty()) {
        EndRow(row, RowOutcome::Failed, track->failure);
        return false;
    }
    const bool sourceIsItsWav = !track && wavPath.compare(base, Qt::CaseInsensitive) == 0 && IsSameFile(base, source);
    const std::optional<std::u16string> encoder = m_settings.ChosenEncoder();
    if (m_settings.SkipExistingOutput() && !(sourceIsItsWav && !encoder)) {
        // Before anything is made: an output that is there is the user's, and this row is done with.
        const QString finalName = encoder ? EncodedOutputName(*encoder, base) : wavPath;
        if (!finalName.isEmpty() && NameIsTaken(finalName)) {
            EndRow(row, RowOutcome::Skipped, AlreadyConvertedReason(finalName));
            return false;
        }
    }
    // Below the output folder the kept folders are made as needed, never through a link, just
    // before the row's first file is created in them.
    if (!m_keptFolderRoot.isEmpty()) {
        const KeptFolderOutcome kept = MakeKeptFolder(m_keptFolderRoot, m_keptFolder);
        if (!kept.made) {
            EndRow(row, RowOutcome::Failed, kept.reason);
            return false;
        }
    }

    // A WAV source in its own output place: with no encoder there is nothing to do, whatever its
    // samples. It already is its WAV file when it holds integer PCM the encoder can take as it is,
    // in the format asked for; any other WAV, and a track of one, is decoded like every other source.
    // Such a whole WAV elsewhere is encoded as it is too when the copy would be deleted after the
    // encode anyway (the copy's samples would be its own).
    if (sourceIsItsWav && !encoder) {
        EndRow(row, RowOutcome::Skipped);
        return false;
    }
    if (!track && encoder && EncodesAsItIs(sourceWav, m_settings.WavFormat())
        && (sourceIsItsWav || (m_settings.DeleteWavAfterEncode() && IsWholeWav(sourceWav)))) {
        m_shortReason = ShortDecodeReason(sourceWav.milliseconds(sourceWav.dataSize), m_statedLengthMs);
        m_wavPath = source;
        m_wavIsOurs = false;
        if (StartEncode(*encoder))
            return true;
        EndRow(row, RowOutcome::Failed, encoderMissingReason(*encoder));
        return false;
    }

    // Decoded into a staged file, named (never over an existing file, the row's own source
    // included) only once whole.
    QString whyNot;
    const QString reserved = CreateStagedFile(wavPath, &whyNot);
    if (reserved.isEmpty()) {
        EndRow(row, RowOutcome::Failed, QStringLiteral("cannot write to %1: %2").arg(wavPath, whyNot));
        return false;
    }
    m_wavPath = reserved;
    m_wavFinalName = wavPath;
    m_wavIsOurs = true;
    m_wavIdentity = FileIdentityOf(reserved);
    const HWND self = m_window;
    HRESULT hr = m_graph.Build(source.toStdU16String(), reserved.toStdU16String(), self, m_settings.WavFormat(), span);
    if (SUCCEEDED(hr) && m_settings.ReplayGain() != ReplayGainMode::Off) {
        m_meter = std::make_shared<LoudnessMeter>();
        if (FAILED(m_graph.SetPcmObserver(m_meter.get())))
            m_meter.reset();
    }
    if (SUCCEEDED(hr))
        hr = m_graph.Run(self);
    if (FAILED(hr)) {
        m_graph.Stop();
        m_graph.Clear();
        shell::removeFile(reserved);
        EndRow(row, RowOutcome::Failed, TrackReason(DecodeFailureReason(hr, wavPath)));
        return false;
    }
    m_decoding = true;
    SetRowState(row, item_state::kRunning);
    return true;
}

QString BatchDriver::EncodedOutputName(const std::u16string& encoderName, const QString& base) const
{
    IAudioEncoder* found = nullptr;
    if (FAILED(FindEncoderByName(encoderName, &found)))
        return {};
    const com::ComPtr<IAudioEncoder> encoder = com::ComPtr<IAudioEncoder>::attach(found);
    const QString extension = ExtensionOf(*encoder.get());
    return extension.isEmpty() ? QString() : ReplaceExtension(base, extension);
}

QString BatchDriver::TrackReason(const QString& reason) const
{
    return m_track ? TrackFailureReason(*m_track, reason) : reason;
}

bool BatchDriver::PublishWav()
{
    QString whyNot;
    // Without an encoder the WAV is the row's output: in skip mode never a numbered copy of it.
    if (m_settings.SkipExistingOutput() && !m_settings.ChosenEncoder()) {
        const ExactPublish exact = PublishStagedFileExactly(m_wavPath, m_wavFinalName, &whyNot);
        if (exact == ExactPublish::Published) {
            m_wavPath = m_wavFinalName;
            return true;
        }
        shell::removeFile(m_wavPath);
        if (exact == ExactPublish::NameTaken)
            FinishRow(RowOutcome::Skipped, AlreadyConvertedReason(m_wavFinalName));
        else
            FinishRow(RowOutcome::Failed, QStringLiteral("cannot write to %1: %2").arg(m_wavFinalName, whyNot));
        return false;
    }
    const QString published = PublishStagedFile(m_wavPath, m_wavFinalName, &whyNot);
    if (published.isEmpty()) {
        shell::removeFile(m_wavPath);
        FinishRow(RowOutcome::Failed, QStringLiteral("cannot write to %1: %2").arg(m_wavFinalName, whyNot));
        return false;
    }
    m_wavPath = published;
    return true;
}

void BatchDriver::FinishRow(RowOutcome outcome, const QString& reason)
{
    EndRow(m_row, outcome, reason, CurrentWavKept());
    EndConversion();
}

LRESULT BatchDriver::OnDecodeProgress(WPARAM, LPARAM lParam)
{
    // Progress posted before a stop or a completion is of no row any more.
    if (!m_decoding)
        return 0;
    m_bytesCopied += static_cast<std::uint32_t>(lParam);
    SetRowState(m_row, item_state::kbCopied(m_bytesCopied));
    const RowProgress progress{RowStage::Decode, m_bytesCopied, 0};
    Tell([&](BatchListener& l) { l.rowProgressed(m_row, progress); });
    return 0;
}

LRESULT BatchDriver::OnDecodeEvent(WPARAM, LPARAM)
{
    if (!m_decoding)
        return 0;
    LONG code = 0;
    LONG_PTR param = 0;
    if (m_graph.TakeEvent(&code, &param) != S_OK)
        return 0;
    if (code == EC_STATED_LENGTH) {
        m_statedLengthMs = static_cast<long long>(param);
        return 0;
    }
    if (code != EC_COMPLETE && !isAbortEvent(code))
        return 0;

    m_decoding = false;
    m_graph.Stop();
    m_graph.Clear();
    if (isAbortEvent(code)) {
        // The decode failed part way: what it wrote is no WAV anyone can use.
        shell::removeFile(m_wavPath);
        FinishRow(RowOutcome::Failed, code == EC_USERABORT ? QStringLiteral("the decode was aborted")
                                      : m_track
                                          ? TrackDecodeReason(*m_track, static_cast<HRESULT>(param), m_wavFinalName)
                                          : DecodeFailureReason(static_cast<HRESULT>(param), m_wavFinalName));
        return 0;
    }

    if (!m_keptFolderRoot.isEmpty()) {
        // A link put where the kept folder was while the row decoded: the WAV is no longer where its
        // name leads, and nothing more is written through that name.
        const KeptFolderOutcome kept = MakeKeptFolder(m_keptFolderRoot, m_keptFolder);
        if (!kept.made) {
            FinishRow(RowOutcome::Failed, kept.reason);
            return 0;
        }
    }
    const WavLayout wav = ReadWavLayout(m_wavPath);
    if (!wav.isIntegerPcm()) {
        // Kept for a look, under its own name.
        if (PublishWav())
            FinishRow(RowOutcome::Failed, QStringLiteral("the decoded WAV file %1 cannot be read").arg(m_wavPath));
        return 0;
    }
    if (wav.dataSize == 0) {
        // A WAV of a header only is of use to nobody.
        shell::removeFile(m_wavPath);
        const QString nothing = ShortDecodeReason(0, m_statedLengthMs);
        if (m_track)
            FinishRow(RowOutcome::Failed, TrackReason(QStringLiteral("the file ends before %1").arg(m_track->start)));
        else
            FinishRow(RowOutcome::Failed, nothing.isEmpty() ? QStringLiteral("the file holds no audio") : nothing);
        return 0;
    }
    const std::uint64_t bytesPerSecond =
        std::uint64_t{wav.samplesPerSecond} * wav.channels * ((wav.bitsPerSample + 7u) / 8u);
    if (bytesPerSecond > 0) {
        m_shortReason =
            ShortDecodeReason(static_cast<long long>(wav.dataSize * 1000 / bytesPerSecond), m_statedLengthMs);
        const double seconds = static_cast<double>(wav.dataSize) / static_cast<double>(bytesPerSecond);
        Tell([&](BatchListener& l) { l.rowLengthKnown(m_row, seconds); });
    }
    const std::optional<std::u16string> encoder = m_settings.ChosenEncoder();
    if (!encoder) {
        // The WAV file is the output: tagged on the worker's thread, never this one; the worker's
        // end settles the row.
        if (m_settings.CopyTagsIntoOutput() && StartTagWav())
            return 0;
        if (!PublishWav())
            return 0;
        if (m_shortReason.isEmpty())
            FinishRow(RowOutcome::Done);
        else
            FinishRow(RowOutcome::Failed, WithFilesKept(m_shortReason, {m_wavPath}));
        return 0;
    }
    if (!PublishWav())
        return 0;
    if (!StartEncode(*encoder)) {
        // The decoded WAV is kept.
        const QString missing = encoderMissingReason(*encoder);
        FinishRow(RowOutcome::Failed,
                  m_shortReason.isEmpty() ? missing : m_shortReason + QStringLiteral("; ") + missing);
    }
    return 0;
}
