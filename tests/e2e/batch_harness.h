#pragma once
// Whole batches on the real main frame (offscreen): a temporary registry with the real component
// libraries registered, media made by the ffmpeg tool, and helpers to drive and watch a batch.

#include "app/frame/main_frame.h"
#include "engine/batch/batch_messages.h"
#include "resources/resource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace e2e {

// The main frame with hooks around its message handling, so a test can act at an exact moment
// (for instance while an encode worker is certainly in the middle of its file).
class TestFrame : public CMainFrame {
public:
    std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)> beforeMessage;
    std::function<void(UINT msg)> afterMessage;
    // The batch engines' messages reach the two hooks as the frame's own do.
    TestFrame();
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Add Folder's search on folders, as the folder browser or a drop starts it.
    void addFolders(const QStringList& folders) { startFolderSearch(folders); }

    // The desktop notifications the frame sent, in order.
    QStringList notified;

protected:
    void showAdvertisement() override { }
    void notifyDesktop(const QString& summary) override { notified << summary; }
};

// Source media, made once per process: "song.mp3", "song.flac", "song.m4a", "clip.mp4" (video and
// audio, 3 s each), "long.mp3" (60 s), "song.wav" (3 s, 16-bit stereo, with a LIST chunk before its
// samples, as the ffmpeg tool writes it), "float.wav" (3 s of 32-bit float samples).
std::filesystem::path media(const std::string& name);

// The bytes of a file.
QByteArray contents(const QString& path);
// The samples of a WAV file from its "data" chunk (any layout).
QByteArray wavSamples(const QString& path);

// Every file below folder (hidden ones too), as paths relative to it ("A/B/x.wav"), sorted.
QStringList filesBelow(const QString& folder);

// ffprobe's value of one entry ("stream=bit_rate", "format=duration") of the first audio stream.
std::string probe(const std::filesystem::path& file, const std::string& entry);

// The registered encoders' display names.
inline const QString kLame = QStringLiteral("Lame Encoder");
inline const QString kApe = QStringLiteral("APE Encoder");
inline const QString kFlac = QStringLiteral("FLAC Encoder");
inline const QString kOpus = QStringLiteral("Opus Encoder");
inline const QString kVorbis = QStringLiteral("Vorbis Encoder");
inline const QString kAlac = QStringLiteral("ALAC Encoder");
inline const QString kAac = QStringLiteral("AAC Encoder");
inline const QString kAlpha = QStringLiteral("Alpha Test Encoder");
// A test encoder whose output cannot be opened: it writes nothing.
inline const QString kBeta = QStringLiteral("Beta Test Encoder");

struct Settings {
    std::optional<unsigned> folderOpt;
    std::optional<QString> folder;
    std::optional<QString> encoder;
    std::optional<unsigned> deleteWav;
    std::optional<unsigned> copyTags;
    std::optional<unsigned> keepFolders;
    std::optional<unsigned> filesAtOnce;
};

class BatchTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Replaces the program's settings: absent values are removed.
    static void useSettings(const Settings& settings);
    // A copy of a source medium in this test's folder, under name (default: the medium's name).
    QString copyOf(const std::string& medium, const QString& name = {}) const;
    QString path(const QString& name) const { return m_dir + u'/' + name; }

    int addRow(const QString& path);
    QString state(int row) const;
    void setState(int row, const QString& text);
    int rowCount() const;

    // The command as the menu would run it: refused while its update handler disables it.
    void command(UINT id);
    bool enabled(UINT id);
    // Turns the event loop until no batch and no encode worker runs; false after timeoutMs.
    bool waitForBatchEnd(int timeoutMs = 120000);
    // Turns the event loop until pred holds; false after timeoutMs.
    bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 120000);

    TestFrame* frame = nullptr;
    HWND handle = nullptr;
    QString m_dir;
};

} // namespace e2e
