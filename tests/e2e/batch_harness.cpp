/*
 * Backs the batch tests with a loaded main frame, media generated by ffmpeg recipes, and settings
 * written straight to the registry. The suite set-up registers the libraries first. Each test then
 * gets cleared settings, a new folder and a frame of its own, and tear-down waits for encode work
 * to end before destroying that frame. Tests act through window commands and list texts, then
 * judge results from the files on disk. Waiting is done by pumping events, because the batch
 * reports through messages to this thread.
 */
#include "e2e/batch_harness.h"
#include "engine/batch/batch_test_access.h"

#include "app/list/file_entry.h"
#include "engine/driver/wav_layout.h"
#include "platform/com/activation.h"
#include "platform/media/media_fixtures.h"
#include "platform/registry/registry.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"
#include "settings/app_settings.h"
#include "support/event_pump.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdio>
#include <map>
#include <memory>

namespace e2e {

TestFrame::TestFrame()
{
    BatchTestAccess::watchMessages(batch(), [this](UINT msg, WPARAM wParam, LPARAM lParam, bool after) {
        if (!after && beforeMessage)
            beforeMessage(msg, wParam, lParam);
        // The hook runs from a copy, so a test may replace or clear afterMessage inside its own
        // hook without destroying the function being executed.
        if (const auto hook = afterMessage; after && hook)
            hook(msg);
    });
}

LRESULT TestFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (beforeMessage)
        beforeMessage(msg, wParam, lParam);
    // A copy: the frame deletes itself when a close goes through.
    auto after = afterMessage;
    // The frame may be gone once this returns, so the lines below use only locals. The after hook
    // is skipped for WM_CLOSE because a test's hook usually reaches back into the frame.
    const LRESULT result = CMainFrame::WindowProc(msg, wParam, lParam);
    if (after && msg != WM_CLOSE)
        after(msg);
    return result;
}

std::filesystem::path media(const std::string& name)
{
    // Maps each medium's name to the ffmpeg arguments that make it. Asking for a name without a
    // recipe throws from at() below.
    static const std::map<std::string, std::string> recipes = {
        {"song.mp3", "-f lavfi -i sine=frequency=440:duration=3 -ac 2 -c:a libmp3lame -b:a 160k"},
        {"song.flac", "-f lavfi -i sine=frequency=523:duration=3 -ac 2 -c:a flac -sample_fmt s16"},
        {"song.m4a", "-f lavfi -i sine=frequency=698:duration=3 -ac 2 -c:a aac"},
        {"clip.mp4", "-f lavfi -i testsrc=duration=3:size=64x48:rate=10 -f lavfi -i sine=frequency=330:duration=3 "
                     "-c:v mpeg4 -c:a aac -shortest"},
        {"long.mp3", "-f lavfi -i sine=frequency=300:duration=60 -ac 2 -c:a libmp3lame -b:a 128k"},
        {"song.wav", "-f lavfi -i sine=frequency=392:duration=3 -ac 2 -c:a pcm_s16le"},
        {"float.wav", "-f lavfi -i sine=frequency=349:duration=3 -ac 2 -c:a pcm_f32le"},
    };
    // Under its own name, since tests tell the media apart by it.
    static const std::filesystem::path dir = testenv::makeTempDir("e2e-media");
    const auto path = dir / name;
    if (!std::filesystem::exists(path))
        fixtures::linkShared(recipes.at(name), path);
    return path;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty array, so check existence
    // separately where the difference matters.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray wavSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const WavLayout layout = ReadWavLayout(file);
    // There is no seek here: the read relies on ReadWavLayout leaving the file at the first
    // sample. A file cut short yields fewer bytes than its header states.
    return layout.valid ? file.read(static_cast<qint64>(layout.dataSize)) : QByteArray();
}

QStringList filesBelow(const QString& folder)
{
    QStringList found;
    const QDir root(folder);
    for (const QFileInfo& info : root.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) {
            // Each level prefixes its own folder name: "x.wav" in B comes back from A as "B/x.wav"
            // and from the root as "A/B/x.wav".
            for (const QString& inner : filesBelow(info.filePath()))
                found << info.fileName() + u'/' + inner;
        } else {
            found << info.fileName();
        }
    }
    found.sort();
    return found;
}

std::string probe(const std::filesystem::path& file, const std::string& entry)
{
    const std::string command = "ffprobe -v error -select_streams a:0 -show_entries " + entry
                                + " -of default=noprint_wrappers=1:nokey=1 " + fixtures::q(file);
    // If popen fails the pointer is null, the loop is skipped and the result is an empty string;
    // otherwise pclose runs on return.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buffer;
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()))
        out += buffer.data();
    // Strips the line end so that a value such as "44100" can be compared exactly.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

void BatchTest::SetUpTestSuite()
{
    fixtures::registerMediaLibraries(); // a fresh registry with the media framework
    for (const char* name : {"tallyset", "brisklet", "pellimore", "flaxen", "opaline", "vesper", "alabast", "ambrine",
                             "test_encoder_alpha", "test_encoder_beta"})
        ASSERT_EQ(testenv::regsvr(testenv::library(name)), 0) << name;
    registerWavoryResources();
}

void BatchTest::SetUp()
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // Settings are cleared before the frame loads, so nothing from an earlier test can influence
    // its start.
    useSettings({});
    m_dir = QString::fromStdString(testenv::makeTempDir("e2e").string());
    frame = new TestFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
    handle = frame->GetSafeHwnd();
}

void BatchTest::TearDown()
{
    // The handle is checked rather than the frame pointer, which dangles if the test closed the
    // window.
    if (IsWindow(handle)) {
        // A worker still running is told to stop and left to end; wait for it before going.
        frame->beforeMessage = nullptr;
        // The hooks often capture locals of the finished test body, so both must go before the
        // messages pumped below can call them.
        frame->afterMessage = nullptr;
        if (frame->batch().IsConverting())
            frame->OnStopConvert();
        // A timeout is reported without leaving the function, so the frame is still destroyed and
        // COM released.
        EXPECT_TRUE(pumpUntil([this] { return !BatchTestAccess::workerRunning(frame->batch()); }));
        frame->DestroyWindow(); // deletes the frame
    }
    CoUninitialize();
}

void BatchTest::useSettings(const Settings& s)
{
    // Dropping the whole key is what makes absent fields mean "no value". A field set to 0, such
    // as deleteWav = 0, is still written, since the checks below test presence and not the number.
    RegDeleteTreeW(HKEY_CURRENT_USER, AppSettings::KeyPath);
    std::vector<DwordValue> numbers;
    if (s.folderOpt)
        numbers.push_back({AppSettings::FolderOpt, *s.folderOpt});
    if (s.deleteWav)
        numbers.push_back({AppSettings::DeleteWAV, *s.deleteWav});
    if (s.copyTags)
        numbers.push_back({AppSettings::CopyTags, *s.copyTags});
    if (s.keepFolders)
        numbers.push_back({AppSettings::KeepFolders, *s.keepFolders});
    if (s.filesAtOnce)
        numbers.push_back({AppSettings::FilesAtOnce, *s.filesAtOnce});
    std::vector<StringValue> strings;
    if (s.folder)
        strings.push_back({AppSettings::Folder, s.folder->toStdU16String()});
    if (s.encoder)
        strings.push_back({AppSettings::Encoder, s.encoder->toStdU16String()});
    WriteDwordValues(AppSettings::KeyPath, numbers);
    WriteStringValues(AppSettings::KeyPath, strings);
}

QString BatchTest::copyOf(const std::string& medium, const QString& name) const
{
    const QString target = path(name.isEmpty() ? QString::fromStdString(medium) : name);
    // Throws if the target already exists, so a second copy of one medium in the same test needs
    // its own name.
    std::filesystem::copy_file(media(medium), target.toStdString());
    return target;
}

int BatchTest::addRow(const QString& file)
{
    EXPECT_TRUE(frame->m_wndView.m_list.AddFileRow(file));
    // Takes the new row to be the last one in the list.
    return rowCount() - 1;
}

QString BatchTest::state(int row) const { return frame->m_wndView.m_list.GetItemText(row, ColumnStats); }

void BatchTest::setState(int row, const QString& text) { frame->m_wndView.m_list.SetItemText(row, ColumnStats, text); }

int BatchTest::rowCount() const { return frame->m_wndView.m_list.GetItemCount(); }

// SendMessage returns only after the command was handled, so a test can check row states on the
// next line.
void BatchTest::command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

bool BatchTest::enabled(UINT id)
{
    CCmdUI probe;
    probe.m_nID = id;
    // TRUE disables a command that has no handler, so such a command reads as disabled here.
    probe.DoUpdate(frame, TRUE);
    return probe.m_bEnabled;
}

bool BatchTest::pumpUntil(const std::function<bool()>& pred, int timeoutMs)
{
    return testenv::pumpUntil(pred, timeoutMs);
}

bool BatchTest::waitForBatchEnd(int timeoutMs)
{
    return pumpUntil([this] { return !frame->batch().IsRunning(); }, timeoutMs);
}

} // namespace e2e
