// Finding the encoder the user chose: over the real enumerator with the test plug-ins registered,
// and over an in-process enumerator whose plug-ins misbehave.

#include "engine/driver/find_encoder.h"
#include "platform/com/activation.h"
#include "platform/com/comobject.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// How an encoder of the fake list answers GetDisplayName.
struct NameAnswer {
    HRESULT hr;
    const char16_t* name; // null: S_OK with no string
};

class CNamedEncoder : public com::ComObject<CNamedEncoder, IAudioEncoder> {
public:
    explicit CNamedEncoder(NameAnswer answer, int* alive) : m_answer(answer), m_alive(alive) { ++*m_alive; }
    ~CNamedEncoder() override { --*m_alive; }

    HRESULT GetDisplayName(BSTR* pName) override
    {
        if (FAILED(m_answer.hr))
            return m_answer.hr;
        *pName = m_answer.name ? SysAllocString(m_answer.name) : nullptr;
        return S_OK;
    }
    HRESULT GetExtName(BSTR* ext) override
    {
        *ext = SysAllocString(m_answer.name ? m_answer.name : u"");
        return S_OK;
    }
    HRESULT WriteStream(SAFEARRAY*, long) override { return S_OK; }
    HRESULT SetOutputFileName(BSTR) override { return S_OK; }
    HRESULT Open() override { return S_OK; }
    HRESULT Close() override { return S_OK; }
    HRESULT Init(long, long, long) override { return S_OK; }

private:
    NameAnswer m_answer;
    int* m_alive;
};

class CFakeEnumerator : public com::ComObject<CFakeEnumerator, com::NoLateBinding<IEnumAudioEncoder>> {
public:
    CFakeEnumerator(std::vector<NameAnswer> answers, int* alive) : m_answers(std::move(answers)), m_alive(alive) {}

    HRESULT Next(IAudioEncoder** out) override
    {
        if (m_next >= m_answers.size())
            return E_FAIL;
        HRESULT hr = S_OK;
        *out = CNamedEncoder::createInstance(&hr, m_answers[m_next++], m_alive);
        return hr;
    }
    HRESULT GetSize(unsigned long* size) override
    {
        *size = static_cast<unsigned long>(m_answers.size());
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_next = 0;
        return S_OK;
    }

private:
    std::vector<NameAnswer> m_answers;
    std::size_t m_next = 0;
    int* m_alive;
};

std::u16string nameOf(IAudioEncoder* encoder)
{
    BSTR name = nullptr;
    encoder->GetExtName(&name); // the fake's extension repeats its name
    std::u16string text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

} // namespace

// A plug-in that gives no name is no match, and the search goes on past it.
TEST(FindEncoderTest, APlugInWithoutANameIsNoMatch)
{
    int alive = 0;
    {
        HRESULT hr = S_OK;
        auto enumerator = com::ComPtr<IEnumAudioEncoder>::attach(CFakeEnumerator::createInstance(
            &hr, std::vector<NameAnswer>{{S_OK, nullptr}, {E_OUTOFMEMORY, u"x"}, {S_OK, u"Lame Encoder"},
                                         {S_OK, u"Lame Encoder"}},
            &alive));

        com::ComPtr<IAudioEncoder> found;
        EXPECT_EQ(FindEncoderIn(*enumerator.get(), u"Lame Encoder", found.put()), S_OK);
        ASSERT_TRUE(found);
        EXPECT_EQ(nameOf(found.get()), u"Lame Encoder");
        EXPECT_EQ(alive, 1) << "every encoder passed over is released";

        // The next search goes on from there: the second "Lame Encoder", then the end.
        com::ComPtr<IAudioEncoder> second;
        EXPECT_EQ(FindEncoderIn(*enumerator.get(), u"Lame Encoder", second.put()), S_OK);
        com::ComPtr<IAudioEncoder> none;
        EXPECT_EQ(FindEncoderIn(*enumerator.get(), u"Lame Encoder", none.put()), E_FAIL);
        EXPECT_FALSE(none);
    }
    EXPECT_EQ(alive, 0);
}

TEST(FindEncoderTest, OverTheRegisteredPlugIns)
{
    testenv::useFreshRegistry();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    com::ComPtr<IAudioEncoder> found;

    // No enumerator registered: its creation failure comes back unchanged.
    EXPECT_EQ(FindEncoderByName(u"Beta Test Encoder", found.put()), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(found);

    for (const char* name : {"tallyset", "test_encoder_alpha", "test_encoder_beta"})
        ASSERT_EQ(testenv::regsvr(testenv::library(name)), 0) << name;

    EXPECT_EQ(FindEncoderByName(u"Beta Test Encoder", found.put()), S_OK);
    ASSERT_TRUE(found);
    BSTR ext = nullptr;
    ASSERT_EQ(found->GetExtName(&ext), S_OK);
    EXPECT_EQ(std::u16string(ext), u".beta");
    SysFreeString(ext);

    // Exact, case-sensitive; nothing is handed out when nothing matches.
    com::ComPtr<IAudioEncoder> none;
    EXPECT_EQ(FindEncoderByName(u"beta test encoder", none.put()), E_FAIL);
    EXPECT_EQ(FindEncoderByName(u"Beta Test Encoder ", none.put()), E_FAIL);
    EXPECT_FALSE(none);
    EXPECT_EQ(FindEncoderByName(u"x", nullptr), E_POINTER);
    found.reset();
    CoUninitialize();
}
