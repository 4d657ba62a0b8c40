// Draws the README's picture: the main window with a few rows in different states.
// Usage: wavory_screenshot OUTPUT.png   (scripts/screenshot.sh runs it under Xvfb)

#include "app/frame/main_frame.h"
#include "engine/batch/batch_test_access.h"
#include "app/frame/wavory_app.h"
#include "resources/wavory_resources.h"
#include "support/event_pump.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdio>

// Returns 2 for a wrong argument count, 1 when start-up or saving the picture fails, and 0 once
// the file is written.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Wavory"));
    QTemporaryDir temp;
    // The variable is set before InitInstance, so the program starts with a registry file in the
    // temporary folder, which is deleted with temp.
    qputenv("WAVORY_REGISTRY", QDir(temp.path()).filePath(QStringLiteral("registry.reg")).toUtf8());
    registerWavoryResources();

    CWavoryApp app;
    if (!app.InitInstance())
        return 1;
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    // Stopped so that no advertisement comes up while events run before the picture is taken.
    frame->KillTimer(ADVERT_TIMER_ID);

    // A fixed folder, so the picture shows a plain path; removed again at the end.
    QDir music(QStringLiteral("/tmp/wavory-demo"));
    if (music.exists())
        music.removeRecursively();
    music.mkpath(QStringLiteral("Music/Live"));
    struct Row {
        const char* name;
        qint64 bytes;
        const char* state;
    };
    // The names and sizes go through the real list code; 31457280 bytes, for instance, are 30720
    // KB, so "15360 KB copied" shows that row half done.
    const Row rows[] = {
        {"Morning Jam.mp3", 4812345, "done!"},
        {"Interview.wma", 9876543, "encoding 42%"},
        {"Live/Live Set.flac", 31457280, "15360 KB copied"},
        {"broken.avi", 123456, "failed"},
        {"Voice memo.wav", 2400000, "skip"},
        {"Podcast 12.m4a", 20480000, "cancel"},
        {"Birthday.ogg", 3145728, "convert"},
        {"Old Demo.mp3", 1536000, "don't convert"},
    };
    CConvertList& list = frame->m_wndView.m_list;
    for (const Row& r : rows) {
        QString path = music.filePath(QStringLiteral("Music/") + QString::fromUtf8(r.name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Resizing gives the file its length without writing any audio. It is closed before
        // AddFileRow, which reads the size from the disk.
        file.resize(r.bytes);
        file.close();
        list.AddFileRow(path);
        // The new row is the last one, and its first state, "convert", is replaced by the one for
        // the picture.
        list.SetItemText(list.GetItemCount() - 1, ColumnStats, QString::fromUtf8(r.state));
    }
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    BatchTestAccess::setConverting(frame->batch(), true); // as during a batch: Stop enabled, the list commands greyed
    frame->mainWindow()->resize(980, 330);
    list.SetColumnWidth(ColumnFolder, 300);
    // Layout, painting and the idle update of the toolbar buttons happen in the event loop, so
    // they need this time before the grab.
    testenv::runEventsFor(400);

    QImage shot = frame->mainWindow()->grab().toImage();
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    BatchTestAccess::setConverting(frame->batch(), false);
    frame->DestroyWindow();
    music.removeRecursively();
    app.ExitInstance();
    return 0;
}
