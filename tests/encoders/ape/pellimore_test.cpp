// Pellimore as Wavory reaches it: registered with regsvr, created through CoCreateInstance (or the
// enumerator), fed as the encode worker feeds it (2048-byte VT_I1 arrays, a plain NUL-terminated
// output path), its files checked byte for byte against the reference table and decoded by FFmpeg.

#include "encoders/ape/pellimore_identifiers.h"
#include "codecs/ape/signals.h"
#include "codecs/ape/test_media.h"
#include "codecs/ape/vector_inputs.h"
#include "encoders/contract/audio_encoder.h"
#include "platform/com/activation.h"
#include "platform/com/comptr.h"
#include "platform/registry/registry.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <set>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using apetest::Bytes;
using apetest::PcmFormat;

// Drives the APE encoder as a COM object from registration to finished file and judges it by what
// lies on disk. SetUp gives a test an empty registry, a COM apartment and the registered library;
// createEncoder then activates the class, and encode takes it through Init, SetOutputFileName,
// Open, the blocks and Close. The compression level does not pass through these calls: it is a
// registry value, so a test stores it before it creates the encoder. As the stream calls answer
// S_OK even for a stream that failed, the checks read the output back as bytes, header fields or
// an FFmpeg decode.
constexpr IID IID_IAPEEncoderForTest = IID_IAPEEncoder;

class Pellimore : public ::testing::Test {
protected:
    // The order matters: the registry is replaced before regsvr writes to it, and COM is
    // initialized before a test activates the class. A failed ASSERT here ends SetUp, and
    // GoogleTest then skips the test body.
    void SetUp() override
    {
        // This also drops a level stored by an earlier test. StreamsDecodeLosslessly stores none
        // and counts on the default of 3000.
        testenv::useFreshRegistry();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_EQ(testenv::regsvr(testenv::library("pellimore")), 0);
    }
    // Runs after the test body has returned, so the encoders held there in ComPtr locals are
    // released before COM is shut down.
    void TearDown() override { CoUninitialize(); }

    // Throws instead of using ASSERT, which needs a function returning void. GoogleTest reports
    // the exception as a failure of the running test, so callers can use the pointer without a
    // check.
    static com::ComPtr<IAudioEncoder> createEncoder()
    {
        com::ComPtr<IAudioEncoder> encoder;
        const HRESULT hr = CoCreateInstance(CLSID_APEEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder,
                                            encoder.putVoid());
        if (FAILED(hr))
            throw std::runtime_error(std::string("CoCreateInstance: ") + describeHResult(hr));
        return encoder;
    }

    // One block per call in a fresh 2048-element array, as the encode worker does.
    static void writeBlocks(IAudioEncoder* encoder, const Bytes& pcm, std::size_t blockSize = 2048)
    {
        // 20000 bytes make nine full blocks (18432 bytes) and a last one of 1568. Empty input
        // makes no call at all, which the test for a file without audio relies on.
        for (std::size_t at = 0; at < pcm.size(); at += blockSize) {
            const std::size_t length = std::min(blockSize, pcm.size() - at);
            // The array has 2048 elements whatever blockSize says, so blockSize must not exceed
            // 2048 or the copy below would run past its end.
            SAFEARRAY* block = SafeArrayCreateVector(VT_I1, 0, 2048);
            void* data = nullptr;
            SafeArrayAccessData(block, &data);
            std::memcpy(data, pcm.data() + at, length);
            SafeArrayUnaccessData(block);
            // The length travels beside the array: in a short last block the elements after it are
            // not part of the stream.
            EXPECT_EQ(encoder->WriteStream(block, long(length)), S_OK);
            // The array goes away right after the call, so the encoder has to take what it needs
            // before WriteStream returns.
            SafeArrayDestroy(block);
        }
    }

    // Init, SetOutputFileName (a plain buffer without length prefix), Open, blocks, Close: every
    // call must answer S_OK whatever happens to the file.
    static void encode(IAudioEncoder* encoder, const Bytes& pcm, const PcmFormat& format, const fs::path& out)
    {
        // EXPECT rather than ASSERT, so that a wrong answer is reported and the sequence still
        // runs on to Close.
        EXPECT_EQ(encoder->Init(format.rate, format.bits, format.channels), S_OK);
        std::u16string path = out.u16string();
        EXPECT_EQ(encoder->SetOutputFileName(path.data()), S_OK);
        EXPECT_EQ(encoder->Open(), S_OK);
        writeBlocks(encoder, pcm);
        EXPECT_EQ(encoder->Close(), S_OK);
    }

    // "CompressionLevel" as the options dialog (or anything else) leaves it.
    static void storeLevelBytes(DWORD type, const std::vector<BYTE>& data)
    {
        // Creates the key or opens the one that is there. Type and bytes are written exactly as
        // given, so a test can store values that no DWORD writer would produce.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvane Technology\\Plugins\\APE", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, u"CompressionLevel", 0, type, data.data(), DWORD(data.size())), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void clearLevel()
    {
        HKEY key = nullptr;
        // A key that does not exist holds no level either, so there is nothing to clear.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quorvane Technology\\Plugins\\APE", 0, KEY_ALL_ACCESS,
                          &key) != ERROR_SUCCESS)
            return;
        // The result is ignored because a missing value is already the wanted state.
        RegDeleteValueW(key, u"CompressionLevel");
        RegCloseKey(key);
    }
    // Stores the four bytes as they lie in memory: 5000 is 0x1388 and becomes 88 13 00 00 on a
    // little-endian machine.
    static void storeLevel(DWORD type, DWORD value)
    {
        std::vector<BYTE> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        storeLevelBytes(type, bytes);
    }

    // Takes over the string and frees it, so a BSTR may be passed here once. The length comes from
    // the BSTR's own prefix, not from a search for a NUL.
    static std::u16string take(BSTR text)
    {
        std::u16string copy(text, SysStringLen(text));
        SysFreeString(text);
        return copy;
    }

    // GoogleTest builds a new fixture object for each test, so this runs anew each time. Tests
    // that count the directory's entries need it to hold nothing but their own output.
    fs::path m_dir = testenv::makeTempDir("pellimore");
};

TEST_F(Pellimore, RegistersItsEntryAndIsOfferedByTheEnumerator)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, EncoderRegistryKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    // The entry is two GUIDs of 36 characters and a space, 73 in all, so it fits with room for its
    // NUL. The zeroed buffer ends the string even if the stored data had none.
    char16_t data[128] = {};
    // Goes in as the buffer's capacity in bytes (256) and comes back as the size of the data.
    DWORD type = 0, size = sizeof data;
    ASSERT_EQ(RegQueryValueExW(key, u"APEEnc", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_SZ));
    // The interface to ask for comes first, then the class to create, both without braces.
    EXPECT_EQ(std::u16string(data), u"a98c5eb4-da06-4920-906d-09d44c3de076 4926babc-cd0d-452e-8204-7147345d77a9");

    // The enumerator lives in a library of its own. It reads the list when it is created, so the
    // encoder's entry has to be registered by then.
    ASSERT_EQ(testenv::regsvr(testenv::library("tallyset")), 0);
    com::ComPtr<IEnumAudioEncoder> list;
    ASSERT_EQ(CoCreateInstance(CLSID_EnumAudioEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IEnumAudioEncoder,
                               list.putVoid()),
              S_OK);
    com::ComPtr<IAudioEncoder> listed;
    ASSERT_EQ(list->Next(listed.put()), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(listed->GetDisplayName(&name), S_OK);
    EXPECT_EQ(take(name), u"APE Encoder");
    // Encoder and enumerator are released before the library is unregistered, so the last
    // activation depends on the registry alone.
    listed = nullptr;
    list = nullptr;

    // The second argument makes this an unregistration; afterwards the class can no longer be
    // created.
    ASSERT_EQ(testenv::regsvr(testenv::library("pellimore"), true), 0);
    com::ComPtr<IAudioEncoder> gone;
    EXPECT_EQ(CoCreateInstance(CLSID_APEEncoder, nullptr, CLSCTX_INPROC_SERVER, IID_IAudioEncoder, gone.putVoid()),
              REGDB_E_CLASSNOTREG);
}

TEST_F(Pellimore, NamesAndSetupWithoutOwner)
{
    auto encoder = createEncoder();
    BSTR text = nullptr;
    ASSERT_EQ(encoder->GetDisplayName(&text), S_OK);
    EXPECT_EQ(take(text), u"APE Encoder");
    // The same variable can be reused because take has already freed the string it held.
    ASSERT_EQ(encoder->GetExtName(&text), S_OK);
    EXPECT_EQ(take(text), u".ape");
    EXPECT_EQ(encoder->GetDisplayName(nullptr), E_POINTER);
    EXPECT_EQ(encoder->GetExtName(nullptr), E_POINTER);

    // The dialog itself is driven in plugin_options_test; without an owner it is not shown.
    auto setup = encoder.as<IEncoderSetup>();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->Setup(0), E_FAIL);
}

TEST_F(Pellimore, AnswersItsInterfacesFromEachOfThemButNotIDispatch)
{
    auto encoder = createEncoder();
    // COM identity: asking any interface of one object for IUnknown must give this same pointer,
    // which is how callers tell whether two interfaces belong together.
    com::ComPtr<IUnknown> identity;
    ASSERT_EQ(encoder->QueryInterface(IID_IUnknown, identity.putVoid()), S_OK);
    // The loops try the five answered interfaces from one another, 25 pairs, and the four refused
    // ids from each of the five, 20 more.
    const IID answered[] = {IID_IUnknown, IID_IAPEEncoderForTest, IID_IAudioEncoder, IID_IEncoderSetup,
                            IID_IEncoderThreads};
    const IID refused[] = {IID_IDispatch, IID_IEnumAudioEncoder, IID_IClassFactory, CLSID_APEEncoder};
    for (const IID& from : answered) {
        com::ComPtr<IUnknown> start;
        // The ComPtr is typed IUnknown although it may hold another interface. That works because
        // COM interfaces begin with the three IUnknown methods, and no others are called through
        // it.
        ASSERT_EQ(encoder->QueryInterface(from, start.putVoid()), S_OK);
        for (const IID& to : answered) {
            com::ComPtr<IUnknown> got;
            EXPECT_EQ(start->QueryInterface(to, got.putVoid()), S_OK);
            com::ComPtr<IUnknown> back;
            ASSERT_EQ(got->QueryInterface(IID_IUnknown, back.putVoid()), S_OK);
            EXPECT_EQ(back.get(), identity.get());
        }
        for (const IID& to : refused) {
            // Starts as a non-null value so that the check below can tell a pointer that was
            // cleared from one that was never written.
            void* got = reinterpret_cast<void*>(1);
            EXPECT_EQ(start->QueryInterface(to, &got), E_NOINTERFACE);
            EXPECT_EQ(got, nullptr);
        }
    }
}

// An outer object that aggregates the encoder: the inner object's interfaces hand identity and
// reference counting to it.
struct Outer final : IUnknown {
    // The inner object's own IUnknown, the one interface that does not delegate to this object.
    // The test holds one reference on it and must release it to destroy the encoder.
    IUnknown* inner = nullptr;
    // The one reference stands for the local variable itself. Release only counts and never
    // deletes, as the object lives on the stack.
    ULONG refs = 1;
    int queries = 0;
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        ++queries;
        // IUnknown has to be answered here. Passed on, it would give the inner object's pointer,
        // and the pair would have two identities.
        if (riid == IID_IUnknown) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return inner->QueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

TEST_F(Pellimore, CanBeAggregated)
{
    Outer outer;
    // An aggregated object may be created only through IUnknown, since the outer object needs the
    // non-delegating one to own it.
    ASSERT_EQ(CoCreateInstance(CLSID_APEEncoder, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&outer.inner)),
              S_OK);
    ASSERT_NE(outer.inner, nullptr);
    IAudioEncoder* encoder = nullptr;
    ASSERT_EQ(outer.inner->QueryInterface(IID_IAudioEncoder, reinterpret_cast<void**>(&encoder)), S_OK);
    // One reference from the start and one for the encoder interface just handed out.
    EXPECT_EQ(outer.refs, 2u) << "references on an inner interface count on the outer object";
    IUnknown* identity = nullptr;
    // The encoder passes this query on to the outer object, which answers with itself and counts a
    // third reference.
    ASSERT_EQ(encoder->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
    EXPECT_GE(outer.queries, 1);
    BSTR ext = nullptr;
    ASSERT_EQ(encoder->GetExtName(&ext), S_OK);
    EXPECT_EQ(take(ext), u".ape");
    // These two calls bring the outer count from 3 back to 1. The inner object's own count is
    // untouched by them, so its single creation reference is the last one and the next release
    // gives 0.
    encoder->Release();
    identity->Release();
    EXPECT_EQ(outer.inner->Release(), 0u);

    // With an outer object, asking for anything but IUnknown at creation is refused.
    void* refused = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_APEEncoder, &outer, CLSCTX_INPROC_SERVER, IID_IAudioEncoder, &refused),
              CLASS_E_NOAGGREGATION);
}

TEST_F(Pellimore, LibraryStaysLoadedWhileAnEncoderLives)
{
    auto encoder = createEncoder();
    // RTLD_NOLOAD gives a handle only if the library is in the process already, so the test looks
    // at the copy that COM loaded. The handle counts as a reference and needs the dlclose at the
    // end.
    void* library = dlopen(testenv::library("pellimore").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "loaded by CoCreateInstance";
    auto canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_FALSE);
    // Drops the only encoder. S_OK afterwards also shows that no class object from the activation
    // is still counted.
    encoder = nullptr;
    EXPECT_EQ(canUnload(), S_OK);
    dlclose(library);
}

// Every input and level of the reference table, the level stored as the dialog stores it, gives
// the reference's file byte for byte. 24-bit stereo at 5000 is coded with exact sums on purpose
// (so FFmpeg decodes it losslessly): there the size stays within 0.1 % and FFmpeg gives it back.
TEST_F(Pellimore, WritesTheReferenceFileAtEachStoredLevel)
{
    // The inputs have their own directory, so m_dir receives only the encoded files.
    const fs::path inputs = testenv::makeTempDir("pellimore-vectors");
    for (const apetest::VectorRow& row : apetest::readVectorTable()) {
        SCOPED_TRACE(row.input + " level " + std::to_string(row.level));
        // Stored before the encoder is created, so the value is there whenever the encoder reads
        // it.
        storeLevel(REG_DWORD, DWORD(row.level));
        const Bytes pcm = apetest::readFile(apetest::makeVectorInput(row.input, inputs));
        // The name does not contain the level: rows that share an input write over the same file,
        // and it is read back before the next row.
        const fs::path out = m_dir / (row.input + ".ape");
        encode(createEncoder().get(), pcm, {row.rate, row.bits, row.channels}, out);
        const Bytes ape = apetest::readFile(out);
        if (row.bits == 24 && row.channels == 2 && row.level == 5000) {
            // For a reference of 1000000 bytes the size may be off by at most 1000 either way.
            EXPECT_LE(std::abs(double(ape.size()) - double(row.apeBytes)), row.apeBytes * 0.001);
            EXPECT_TRUE(apetest::decodeWithFfmpeg(out).pcm == pcm);
            continue;
        }
        // Compared before the hash because a differing size says more about a failure than two
        // unlike hashes.
        EXPECT_EQ(std::int64_t(ape.size()), row.apeBytes);
        EXPECT_EQ(apetest::md5Hex(ape), row.apeMd5);
    }
}

// The level the file's header records for what is stored: only the five levels count; absent, a
// value between them, beyond them, of another type or size is 3000.
TEST_F(Pellimore, ALevelThatIsNotOneOfTheFiveIs3000)
{
    struct Case {
        const char* what;
        std::optional<DWORD> type; // none: no value stored
        std::vector<BYTE> data;
        int level;
    };
    // Builds the table's bytes in the same layout that storeLevel writes.
    const auto dword = [](DWORD v) {
        std::vector<BYTE> bytes(4);
        std::memcpy(bytes.data(), &v, 4);
        return bytes;
    };
    // The two-byte case holds 0x03E8, which is 1000, and the text case spells 5000 in UTF-16. Both
    // name a real level, so they show that type and size are checked and not just the number.
    const Case cases[] = {
        {"absent", std::nullopt, {}, 3000},
        {"1000", REG_DWORD, dword(1000), 1000},
        {"4000", REG_DWORD, dword(4000), 4000},
        {"0", REG_DWORD, dword(0), 3000},
        {"2500", REG_DWORD, dword(2500), 3000},
        {"6000", REG_DWORD, dword(6000), 3000},
        {"-1", REG_DWORD, dword(0xFFFFFFFF), 3000},
        {"two bytes", REG_BINARY, {0xE8, 0x03}, 3000},
        {"text", REG_SZ, {'5', 0, '0', 0, '0', 0, '0', 0, 0, 0}, 3000},
    };
    const PcmFormat format{44100, 16, 2};
    const Bytes pcm = apetest::makeSignal(apetest::Signal::Tone, format, 4410);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the value of the case before would remain, and a case that stores nothing
        // would not test an absent one.
        clearLevel();
        if (c.type)
            storeLevelBytes(*c.type, c.data);
        const fs::path out = m_dir / "level.ape";
        encode(createEncoder().get(), pcm, format, out);
        const Bytes ape = apetest::readFile(out);
        // Guards the two bytes read below, at offsets 52 and 53.
        ASSERT_GT(ape.size(), 54u);
        // A little-endian 16-bit field: 3000 is 0x0BB8, stored as B8 0B. The shift binds tighter
        // than the bitwise or, so no parentheses are needed.
        EXPECT_EQ(ape[52] | ape[53] << 8, c.level);
    }
}

TEST_F(Pellimore, StreamsDecodeLosslessly)
{
    // A 24-bit stereo sample frame has 6 bytes and 2048 is not a multiple of 6, so a block can end
    // inside a frame. The encoder has to carry the rest over to the next call.
    const PcmFormat formats[] = {{44100, 16, 2}, {22050, 8, 1}, {96000, 24, 2}, {48000, 16, 1}};
    for (const PcmFormat& format : formats) {
        SCOPED_TRACE(std::to_string(format.bits) + " bits, " + std::to_string(format.channels) + " channels");
        // Seven frames over three seconds leave a short last block: 132307 frames of 16-bit stereo
        // are 529228 bytes, 258 full blocks and 844 bytes.
        const Bytes pcm = apetest::makeSignal(apetest::Signal::Tone, format, format.rate * 3 + 7);
        const fs::path out = m_dir / "stream.ape";
        encode(createEncoder().get(), pcm, format, out);
        const apetest::Decoded decoded = apetest::decodeWithFfmpeg(out);
        EXPECT_EQ(decoded.rate, format.rate);
        EXPECT_EQ(decoded.channels, format.channels);
        EXPECT_EQ(decoded.bits, format.bits);
        EXPECT_TRUE(decoded.pcm == pcm);
        const Bytes ape = apetest::readFile(out);
        // No level is stored in this test, so this is the default.
        EXPECT_EQ(ape[52] | ape[53] << 8, 3000) << "compression level";
    }
}

// The threads a host allows (several encodes at once share the processors): a stream codes its
// frames on that many workers, none for one, and its file is the same byte for byte.
TEST_F(Pellimore, TheThreadCountAHostAllowsBoundsTheWorkersAndKeepsTheBytes)
{
    storeLevel(REG_DWORD, 5000);
    const PcmFormat format{44100, 16, 2};
    const Bytes pcm = apetest::makeSignal(apetest::Signal::Tone, format, 44100 * 4);
    // Linux lists the threads of a process as entries of this directory, so counting the entries
    // counts the threads.
    const auto taskCount = [] {
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator{});
    };
    // The file to compare with comes from an encoder that was never given a thread count.
    encode(createEncoder().get(), pcm, format, m_dir / "default.ape");
    const Bytes expected = apetest::readFile(m_dir / "default.ape");
    for (const long threads : {1L, 2L, 3L}) {
        SCOPED_TRACE(threads);
        auto encoder = createEncoder();
        const auto threading = encoder.as<IEncoderThreads>();
        ASSERT_TRUE(threading);
        EXPECT_EQ(threading->SetThreadCount(0), E_INVALIDARG);
        // Set before Open, because the workers start there. The refused 0 above must not keep a
        // valid count from being accepted.
        EXPECT_EQ(threading->SetThreadCount(threads), S_OK);
        const fs::path out = m_dir / "threads.ape";
        EXPECT_EQ(encoder->Init(format.rate, format.bits, format.channels), S_OK);
        std::u16string path = out.u16string();
        EXPECT_EQ(encoder->SetOutputFileName(path.data()), S_OK);
        // Taken directly before Open, so the difference is what Open itself started: no thread for
        // 1, two for 2, three for 3.
        const auto before = taskCount();
        EXPECT_EQ(encoder->Open(), S_OK);
        EXPECT_EQ(taskCount() - before, threads == 1 ? 0 : threads);
        writeBlocks(encoder.get(), pcm);
        EXPECT_EQ(encoder->Close(), S_OK);
        EXPECT_TRUE(apetest::readFile(out) == expected);
    }
}

TEST_F(Pellimore, StreamWithoutBlocksGivesAFileWithoutAudio)
{
    const fs::path out = m_dir / "empty.ape";
    encode(createEncoder().get(), {}, {44100, 16, 2}, out);
    const Bytes ape = apetest::readFile(out);
    // The APE descriptor takes 52 bytes and the header after it 24, so even a stream without audio
    // has 76.
    ASSERT_GE(ape.size(), 76u);
    EXPECT_EQ(std::string(ape.begin(), ape.begin() + 4), "MAC ");
    // The frame count is the last field of the header, four bytes at offset 64.
    EXPECT_EQ(apetest::Bytes(ape.begin() + 64, ape.begin() + 68), Bytes(4, 0)) << "no frames";
}

TEST_F(Pellimore, TheLastNameCountsAndNoNameWritesNothing)
{
    auto encoder = createEncoder();
    const fs::path first = m_dir / "first.ape", second = m_dir / "second.ape";
    ASSERT_EQ(encoder->Init(44100, 16, 2), S_OK);
    std::u16string a = first.u16string(), b = second.u16string();
    ASSERT_EQ(encoder->SetOutputFileName(a.data()), S_OK);
    ASSERT_EQ(encoder->SetOutputFileName(b.data()), S_OK);
    // Same length, so the characters are replaced in the very buffers the encoder was shown. Had
    // it kept the pointers, Open would see the new text.
    a.assign(a.size(), u'x'); // the caller's buffers are not kept
    b.assign(b.size(), u'x');
    ASSERT_EQ(encoder->Open(), S_OK);
    writeBlocks(encoder.get(), apetest::makeSignal(apetest::Signal::Tone, {44100, 16, 2}, 5000));
    ASSERT_EQ(encoder->Close(), S_OK);
    EXPECT_FALSE(fs::exists(first));
    // 5000 frames of two 16-bit channels are 20000 bytes.
    EXPECT_EQ(apetest::decodeWithFfmpeg(second).pcm.size(), 20000u);

    auto unnamed = createEncoder();
    ASSERT_EQ(unnamed->Init(44100, 16, 2), S_OK);
    ASSERT_EQ(unnamed->SetOutputFileName(b.data()), S_OK);
    // A null name takes back the one set before it. The calls that follow still answer S_OK.
    ASSERT_EQ(unnamed->SetOutputFileName(nullptr), S_OK);
    EXPECT_EQ(unnamed->Open(), S_OK);
    writeBlocks(unnamed.get(), Bytes(4096, 1));
    EXPECT_EQ(unnamed->Close(), S_OK);
    // The single entry is second.ape from the first half of the test.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(Pellimore, CallsOutOfOrderDoNothing)
{
    auto encoder = createEncoder();
    EXPECT_EQ(encoder->Close(), S_OK);
    SAFEARRAY* block = SafeArrayCreateVector(VT_I1, 0, 2048);
    // A valid block before Init and Open is accepted and dropped, whereas a null array is an error
    // even then.
    EXPECT_EQ(encoder->WriteStream(block, 2048), S_OK);
    SafeArrayDestroy(block);
    EXPECT_TRUE(FAILED(encoder->WriteStream(nullptr, 2048)));
    EXPECT_EQ(encoder->Close(), S_OK);
    EXPECT_TRUE(fs::is_empty(m_dir));
}

// When the compressor cannot start or a write fails, every call still answers S_OK (the worker
// does not act on failures) and no broken APE file is left; a file the stream did not create is
// never touched.
TEST_F(Pellimore, FailedStreamsLeaveNoBrokenFile)
{
    const PcmFormat stereo{44100, 16, 2};
    // 294912 stereo frames, 1179648 bytes. Noise hardly compresses, so the output is bound to pass
    // the size limit set further down.
    const Bytes noise = apetest::makeSignal(apetest::Signal::FullScaleNoise, stereo, 4 * 73728);

    const fs::path missing = m_dir / "no-such-folder" / "out.ape";
    // The output's folder does not exist, and the encoder must not create it.
    encode(createEncoder().get(), noise, stereo, missing);
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    const fs::path existing = m_dir / "existing.ape";
    apetest::writeRaw(existing, "user data", 9);
    // Seven channels keep the compressor from starting, so the file already at that path must keep
    // its nine bytes.
    encode(createEncoder().get(), noise, {44100, 16, 7}, existing);
    EXPECT_EQ(apetest::readFile(existing), Bytes({'u', 's', 'e', 'r', ' ', 'd', 'a', 't', 'a'}));

    // A disk that fills up mid-stream: a file size limit makes the writes fail.
    const fs::path full = m_dir / "full.ape";
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error the encoder can see.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Only the soft limit is lowered. The hard limit stays, which is what allows raising it again
    // afterwards.
    limited.rlim_cur = 400000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    encode(createEncoder().get(), noise, stereo, full);
    // Limit and signal handler belong to the whole process, so both are restored before anything
    // else is checked or written.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(fs::exists(full));
}

} // namespace
