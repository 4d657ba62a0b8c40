// The graph manager: the playback graph RenderFile builds, running it, and its events.

#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/media/classes.h"
#include "platform/media/control.h"
#include "platform/media/graph.h"
#include "platform/media/media_errors.h"
#include "platform/media/media_fixtures.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <chrono>

using fixtures::q;

namespace {

// Set once for the whole suite and read by the tests; the media files in it are not made again for
// each test.
std::filesystem::path g_dir;

// Copies byte by byte without decoding, so the result is a correct path only while the path is
// plain ASCII.
std::u16string wide(const std::filesystem::path& path)
{
    const std::string narrow = path.string();
    return std::u16string(narrow.begin(), narrow.end());
}

class FilterGraphTest : public testing::Test {
protected:
    // Runs once before the first test. The libraries must be registered before SetUp can create a
    // graph by its class identifier.
    static void SetUpTestSuite()
    {
        fixtures::registerMediaLibraries();
        g_dir = testenv::makeTempDir("graph");
        fixtures::linkShared("-f lavfi -i sine=duration=2 -c:a libmp3lame", g_dir / "tone.mp3");
        fixtures::linkShared("-f lavfi -i testsrc=duration=2:size=64x48:rate=5 -f lavfi -i sine=duration=2 "
                             "-c:v mjpeg -c:a flac",
                             g_dir / "av.mkv");
        // The name promises audio but the content is plain text, so rendering has to fail on what
        // the file holds, not on its extension.
        fixtures::writeAll(g_dir / "text.mp3", std::string(4000, 'x') + "\nnot audio at all\n");
    }

    void SetUp() override
    {
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IGraphBuilder::iid,
                                   m_graph.putVoid()),
                  S_OK);
        // Both pointers are further interfaces of the same graph object, so what is done through
        // one shows through the others.
        m_control = m_graph.as<IMediaControl>();
        m_events = m_graph.as<IMediaEventEx>();
        ASSERT_TRUE(m_control && m_events);
    }

    std::vector<std::u16string> filterNames()
    {
        std::vector<std::u16string> names;
        com::ComPtr<IEnumFilters> e;
        EXPECT_EQ(m_graph->EnumFilters(e.put()), S_OK);
        IBaseFilter* filter = nullptr;
        while (e->Next(1, &filter, nullptr) == S_OK) {
            // Next hands over a reference with the pointer; attach adopts it without adding
            // another, so it is released at the end of each round.
            auto held = com::ComPtr<IBaseFilter>::attach(filter);
            FILTER_INFO info{};
            held->QueryFilterInfo(&info);
            // QueryFilterInfo adds a reference to the graph it reports. Without this release each
            // listing would keep the graph alive for good.
            if (info.pGraph)
                info.pGraph->Release();
            names.emplace_back(info.achName);
        }
        return names;
    }

    com::ComPtr<IGraphBuilder> m_graph;
    com::ComPtr<IMediaControl> m_control;
    com::ComPtr<IMediaEventEx> m_events;
};

TEST_F(FilterGraphTest, RenderFileEndsEveryStreamInItsRendererThroughItsDecoder)
{
    ASSERT_EQ(m_graph->RenderFile(wide(g_dir / "tone.mp3").c_str(), nullptr), S_OK);
    // The comparison includes the order: the source first, then a decoder followed by its renderer
    // for each stream.
    EXPECT_EQ(filterNames(), (std::vector<std::u16string>{u"tone.mp3", u"Audio Decoder", u"Audio Renderer"}));

    com::ComPtr<IGraphBuilder> second;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IGraphBuilder::iid, second.putVoid()),
              S_OK);
    // Only m_graph moves to the new graph; m_control and m_events still belong to the first one,
    // so the rest of this test must not use them.
    m_graph = second;
    ASSERT_EQ(m_graph->RenderFile(wide(g_dir / "av.mkv").c_str(), nullptr), S_OK);
    EXPECT_EQ(filterNames(), (std::vector<std::u16string>{u"av.mkv", u"Video Decoder", u"Video Renderer",
                                                          u"Audio Decoder", u"Audio Renderer"}));
}

TEST_F(FilterGraphTest, WhatCannotBeRenderedLeavesTheGraphAsItWas)
{
    EXPECT_EQ(m_graph->RenderFile(wide(g_dir / "nothing-here.mp3").c_str(), nullptr),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND_CODE));
    // Only failure is required here, not a particular code. The empty list below shows that
    // neither attempt left a filter behind.
    EXPECT_TRUE(FAILED(m_graph->RenderFile(wide(g_dir / "text.mp3").c_str(), nullptr)));
    EXPECT_TRUE(filterNames().empty());
}

TEST_F(FilterGraphTest, OneCompleteEventOnceEverySinkHasEndedAndGetEventWithoutTimeoutNeverWaits)
{
    ASSERT_EQ(m_graph->RenderFile(wide(g_dir / "av.mkv").c_str(), nullptr), S_OK);
    LONG code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    const auto before = std::chrono::steady_clock::now();
    // Nothing has run yet, so no event is queued. With a timeout of 0 the call must report that at
    // once, and the clock check catches one that blocks.
    EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));

    ASSERT_EQ(m_control->Run(), S_OK);
    // The clip lasts two seconds; the limit of 20,000 ms leaves room for a slow machine and still
    // ends a hung run.
    ASSERT_EQ(m_events->GetEvent(&code, &p1, &p2, 20'000), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    // Event parameters may own resources, so a fetched event is given back before the next is
    // asked for.
    EXPECT_EQ(m_events->FreeEventParams(code, p1, p2), S_OK);
    // Two renderers, one completion.
    EXPECT_EQ(m_events->GetEvent(&code, &p1, &p2, 200), E_ABORT);
    EXPECT_EQ(m_control->Stop(), S_OK);
}

TEST_F(FilterGraphTest, RemovingAFilterFromARunningGraphStopsItFirst)
{
    ASSERT_EQ(m_graph->RenderFile(wide(g_dir / "av.mkv").c_str(), nullptr), S_OK);
    // Counted after the graph is built but before it runs, so the later comparison shows that the
    // threads started by Run are gone.
    const int threads = fixtures::threadCount();
    ASSERT_EQ(m_control->Run(), S_OK);
    com::ComPtr<IBaseFilter> source;
    ASSERT_EQ(m_graph->FindFilterByName(u"av.mkv", source.put()), S_OK);
    EXPECT_EQ(m_graph->RemoveFilter(source.get()), S_OK);
    // Starts as Running, so the Stopped result must come from GetState itself.
    OAFilterState state = State_Running;
    EXPECT_EQ(m_control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    EXPECT_LE(fixtures::threadCount(), threads);
    // Our own reference keeps the removed filter alive, so its pointer can be passed again to show
    // that the graph no longer knows it.
    EXPECT_EQ(m_graph->RemoveFilter(source.get()), VFW_E_NOT_FOUND);
}

} // namespace
