// How good the batch's time left is on a real batch: MP3 files of 10 s, 60 s and 240 s (and six
// times as long) decoded and encoded to MP3 by Brisklet through the real main frame (offscreen),
// with the window's own batch status (BatchStatus, the estimator behind the status bar) watching.
// Every progress text it shows is kept with its time; once the batch has ended the truth is known,
// and the counters say how far the time left was off after the first file: the largest and the
// mean error as a share of the truth (only where the truth is 10 s or more, since the text is
// whole seconds).

#include "app/frame/batch_status.h"
#include "app/frame/main_frame.h"
#include "bench/driver/driver_bench_support.h"
#include "settings/app_settings.h"
#include "engine/batch/batch_messages.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"
#include "resources/resource.h"
#include "resources/wavory_resources.h"

#include <QApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using driverbench::q;

const int kLengths[] = {10, 60, 240, 60, 10, 240};

// The sources, made once and kept between runs: a tone under noise, stereo, 44.1 kHz, 192 kbit/s,
// each kLengths times scale seconds long.
std::vector<fs::path> sources(int scale)
{
    const fs::path dir = fs::temp_directory_path() / "wavory-bench-estimate-media";
    fs::create_directories(dir);
    std::vector<fs::path> out;
    for (int length : kLengths) {
        const int seconds = length * scale;
        const fs::path file = dir / ("tone" + std::to_string(seconds) + ".mp3");
        driverbench::makeToneMp3(file, 330, seconds);
        out.push_back(file);
    }
    return out;
}

void prepareRegistry()
{
    driverbench::registerComponentsInFreshRegistry("wavory-bench-estimate-registry.reg");
    WriteStringValues(AppSettings::KeyPath, {{AppSettings::Encoder, u"Lame Encoder"}});
}

class QuietFrame : public CMainFrame {
protected:
    void showAdvertisement() override {}
};

struct Shown {
    double at;        // seconds into the batch
    int filesEnded;   // rows ended by then
    double left = -1; // the time left shown, -1 when none
};

// "… · 2:31 left" -> 151; -1 when the text shows none.
double secondsLeftIn(const QString& text)
{
    static const QRegularExpression left(QStringLiteral("(?:(\\d+):)?(\\d+):(\\d\\d) left$"));
    const QRegularExpressionMatch m = left.match(text);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
}

void BM_TimeLeftOnARealBatch(benchmark::State& state)
{
    for (auto _ : state) {
        const fs::path dir = fs::temp_directory_path() / "wavory-bench-estimate";
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto* frame = new QuietFrame;
        if (!frame->LoadFrame(IDR_MAINFRAME)) {
            state.SkipWithError("the main frame could not be created");
            return;
        }
        int index = 0;
        for (const fs::path& source : sources(static_cast<int>(state.range(0)))) {
            const fs::path copy = dir / (std::to_string(index++) + "-" + source.filename().string());
            fs::copy_file(source, copy);
            frame->m_wndView.m_list.AddFileRow(QString::fromStdString(copy.string()));
        }

        const auto start = std::chrono::steady_clock::now();
        auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        std::vector<Shown> shown;
        int ended = 0;
        BatchStatus::View view;
        view.showInPane = [&](const QString& text) { shown.push_back({seconds(), ended, secondsLeftIn(text)}); };
        view.setTitle = [](const QString&) {};
        view.windowActive = [] { return true; };
        view.notify = [](const QString&) {};
        BatchStatus status(frame->m_wndView.m_list, QStringLiteral("Wavory"), std::move(view));
        // Counts the rows ended before the status shows the new text: told first, as added first.
        struct Counting final : BatchListener {
            int& ended;
            explicit Counting(int& e) : ended(e) {}
            void rowEnded(const RowEnd&) override { ++ended; }
        } counting(ended);
        frame->batch().AddListener(&counting);
        frame->batch().AddListener(&status);

        frame->SendMessage(WM_COMMAND, ID_BEGIN_CONVERT, 0);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!frame->batch().IsRunning())
                loop.quit();
        });
        poll.start(20);
        loop.exec();
        const double total = seconds();
        frame->batch().RemoveListener(&status);
        frame->batch().RemoveListener(&counting);

        double worst = 0, sum = 0;
        int counted = 0;
        for (const Shown& s : shown) {
            const double truth = total - s.at;
            if (s.filesEnded < 1 || s.filesEnded >= static_cast<int>(std::size(kLengths)) || truth < 10 || s.left < 0)
                continue;
            const double error = std::abs(s.left - truth) / truth;
            worst = std::max(worst, error);
            sum += error;
            ++counted;
        }
        state.counters["batch_wall_s"] = total;
        state.counters["samples_after_first_file"] = counted;
        // No sample, no error figure: a batch that ends within 10 s of its first file says nothing.
        if (counted > 0) {
            state.counters["time_left_error_max"] = worst;
            state.counters["time_left_error_mean"] = sum / counted;
        }
        int done = 0;
        for (int row = 0; row < frame->m_wndView.m_list.GetItemCount(); ++row)
            done += frame->m_wndView.m_list.GetItemText(row, 1) == QStringLiteral("done!");
        state.counters["rows_done"] = done;
        frame->DestroyWindow();
        fs::remove_all(dir);
    }
}

// The argument stretches every file: at 1 a quick machine ends the batch too soon after the first
// file for any time left to count, so the same mix is also run six times as long.
BENCHMARK(BM_TimeLeftOnARealBatch)->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepareRegistry();
    registerWavoryResources();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    benchmark::RunSpecifiedBenchmarks();
    CoUninitialize();
    return 0;
}
