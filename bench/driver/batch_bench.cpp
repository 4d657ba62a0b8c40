// A whole batch through the real main frame (offscreen): ten 4-minute MP3 files decoded to WAV and
// encoded to MP3 at 128 kbit/s by Brisklet, against the same work done by `ffmpeg -i x.mp3 x.wav`
// then `lame -b 128 -q 2 -m j x.wav x.mp3`, in the same run. Both sides are timed in CPU seconds
// (the batch's from this process's rusage: GUI thread, decode threads and encode worker; the tools'
// from their children's rusage), so other load on the machine does not tilt the ratio; wall time
// is a counter beside it. While the batch runs, every event the GUI thread handles is timed: the
// longest one is how long the window could not answer.

#include "app/frame/main_frame.h"
#include "engine/batch/batch_test_access.h"
#include "bench/driver/driver_bench_support.h"
#include "settings/app_settings.h"
#include "encoders/mp3/plugin_settings.h"
#include "engine/batch/batch_messages.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using driverbench::q;
using driverbench::run;

constexpr int kFiles = 10;
constexpr int kSeconds = 240;

// The sources, made once and kept between runs: a tone under noise, stereo, 44.1 kHz, 192 kbit/s.
const std::vector<fs::path>& sources()
{
    static const std::vector<fs::path> files = driverbench::toneSources("wavory-bench-driver-media", kFiles, kSeconds);
    return files;
}

// A fresh folder holding copies of the sources.
fs::path freshCopies(const std::string& tag)
{
    const fs::path dir = fs::temp_directory_path() / ("wavory-bench-driver-" + tag);
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const fs::path& source : sources())
        fs::copy_file(source, dir / source.filename());
    return dir;
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A private registry with every component library of the build, Brisklet at 128 kbit/s chosen.
void prepareRegistry()
{
    driverbench::registerComponentsInFreshRegistry("wavory-bench-driver-registry.reg");
    driverbench::chooseMp3At128k();
}

// Times every event the GUI thread handles (outermost only: nested ones are part of it).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth++ > 0 || !m_watching) {
            const bool r = QApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        QElapsedTimer clock;
        clock.start();
        const bool r = QApplication::notify(receiver, event);
        m_longestNs = std::max(m_longestNs, clock.nsecsElapsed());
        --m_depth;
        return r;
    }
    void watch(bool on)
    {
        m_watching = on;
        if (on)
            m_longestNs = 0;
    }
    double longestMs() const { return m_longestNs / 1e6; }

private:
    int m_depth = 0;
    bool m_watching = false;
    qint64 m_longestNs = 0;
};

TimedApplication* app() { return static_cast<TimedApplication*>(QCoreApplication::instance()); }

class QuietFrame : public CMainFrame {
protected:
    void showAdvertisement() override { }
};

void BM_FrameBatch(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = freshCopies("frame");
        auto* frame = new QuietFrame;
        if (!frame->LoadFrame(IDR_MAINFRAME)) {
            state.SkipWithError("the main frame could not be created");
            return;
        }
        for (const fs::path& source : sources())
            frame->m_wndView.m_list.AddFileRow(QString::fromStdString((dir / source.filename()).string()));
        // How late a 10 ms tick comes while the batch runs.
        qint64 lateNs = 0;
        QElapsedTimer tick;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            lateNs = std::max(lateNs, tick.nsecsElapsed() - 10'000'000);
            tick.restart();
        });
        state.ResumeTiming();

        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        const auto wall0 = std::chrono::steady_clock::now();
        app()->watch(true);
        tick.start();
        heartbeat.start(10);
        frame->SendMessage(WM_COMMAND, ID_BEGIN_CONVERT, 0);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!frame->batch().IsConverting() && !BatchTestAccess::workerRunning(frame->batch()))
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        heartbeat.stop();
        app()->watch(false);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const double cpu = cpuSeconds(RUSAGE_SELF) - cpu0;

        state.SetIterationTime(cpu);
        state.counters["wall_s"] = wall;
        state.counters["gui_longest_event_ms"] = app()->longestMs();
        state.counters["gui_tick_late_max_ms"] = lateNs / 1e6;
        int done = 0;
        for (int row = 0; row < kFiles; ++row)
            done += frame->m_wndView.m_list.GetItemText(row, 1) == QStringLiteral("done!");
        state.counters["rows_done"] = done;
        frame->DestroyWindow();
        fs::remove_all(dir);
    }
}

void BM_FfmpegThenLame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = freshCopies("tools");
        state.ResumeTiming();
        const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
        const auto wall0 = std::chrono::steady_clock::now();
        for (const fs::path& source : sources()) {
            const fs::path mp3 = dir / source.filename();
            fs::path wav = mp3;
            wav.replace_extension(".wav");
            fs::path out = mp3;
            out.replace_extension(".out.mp3");
            run("ffmpeg -v error -y -i " + q(mp3) + " " + q(wav));
            run("lame --quiet -b 128 -q 2 -m j " + q(wav) + " " + q(out));
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.SetIterationTime(cpuSeconds(RUSAGE_CHILDREN) - cpu0);
        state.counters["wall_s"] = wall;
        fs::remove_all(dir);
    }
}

BENCHMARK(BM_FrameBatch)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegThenLame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Prints the side-by-side summary after the usual report.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            const double cpu = r.GetAdjustedRealTime();
            (r.benchmark_name().find("Frame") != std::string::npos ? m_frame : m_tools) = cpu;
            if (r.benchmark_name().find("Frame") != std::string::npos) {
                m_longest = r.counters.at("gui_longest_event_ms");
                m_late = r.counters.at("gui_tick_late_max_ms");
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_frame > 0 && m_tools > 0)
            std::printf("\nframe / (ffmpeg then lame), CPU: %.3f   GUI thread: longest event %.1f ms, "
                        "10 ms tick at most %.1f ms late\n",
                        m_frame / m_tools, m_longest, m_late);
    }

private:
    double m_frame = 0, m_tools = 0, m_longest = 0, m_late = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepareRegistry();
    registerWavoryResources();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    sources();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    CoUninitialize();
    return 0;
}
