#pragma once
// What the decode tests share: the media libraries registered, a DecodeGraph on an initialised
// component model, a fresh folder for the WAVs, and paths as the graph takes them.

#include "decode/decode_graph.h"
#include "platform/com/activation.h"
#include "platform/media/media_fixtures.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

inline std::u16string wide(const std::filesystem::path& path)
{
    const std::string narrow = path.string();
    return std::u16string(narrow.begin(), narrow.end());
}

class GraphFixture : public testing::Test {
protected:
    static void SetUpTestSuite() { fixtures::registerMediaLibraries(); }
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        m_graph = std::make_unique<DecodeGraph>();
        ASSERT_EQ(m_graph->CreationStatus(), S_OK);
        m_out = testenv::makeTempDir("wav");
    }
    void TearDown() override
    {
        m_graph.reset();
        CoUninitialize();
    }

    std::unique_ptr<DecodeGraph> m_graph;
    std::filesystem::path m_out;
};
