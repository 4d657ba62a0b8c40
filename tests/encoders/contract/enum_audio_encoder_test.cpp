// The enumerator Tallyset, created through CoCreateInstance from its registered library, over
// encoder lists written into a real registry file. The test plug-ins are registered with regsvr.

#include "component_test.h"
#include "plugins/test_plugins.h"
#include "platform/base/utf.h"
#include "registry_dump.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using testplugin::Alpha;
using testplugin::Beta;

namespace {

// Checks how the enumerator turns the values under the encoder key into a sequence of encoders or
// errors. A test writes its values, creates the enumerator, which reads the list at that moment,
// and calls Next through drain, which records the answers as Outcome values to compare with the
// expected ones. A bad entry yields its own error and the walk goes on; E_FAIL marks the end. The
// key is shared state, so it is emptied before a test or table case writes its list. The last
// tests follow the encoders into a finished file and the library to the point where it may be
// unloaded.
const std::u16string alphaData = encoders::encoderEntryData(Alpha::entry);
const std::u16string betaData = encoders::encoderEntryData(Beta::entry);
// The two halves of an entry, 36 characters each without braces, for the cases that put entries
// together by hand.
const std::u16string alphaIid = com::formatGuidBare(Alpha::DefaultInterface::iid);
const std::u16string alphaClsid = com::formatGuidBare(Alpha::clsid);

// What one Next gave: the code, and the display name when it gave an encoder.
struct Outcome {
    // S_OK comes with a display name; with any other code the name stays empty.
    HRESULT hr;
    std::u16string name;
    friend bool operator==(const Outcome&, const Outcome&) = default;
    // Lets GoogleTest print a readable code and name when two lists differ.
    friend std::ostream& operator<<(std::ostream& os, const Outcome& o)
    {
        return os << describeHResult(o.hr) << " " << *base::toUtf8(o.name);
    }
};

const Outcome alphaOk{S_OK, Alpha::displayName};
const Outcome betaOk{S_OK, Beta::displayName};
// The one code that means the list is over. Other failures belong to a single entry.
const Outcome endOfList{E_FAIL, u""};

struct Value {
    std::u16string name;
    std::u16string data;
};

} // namespace

class EnumAudioEncoderTest : public ComponentTest {
protected:
    // The key is deleted after the registrations, not before, so that nothing they wrote there is
    // counted among a test's own entries.
    void SetUp() override
    {
        ComponentTest::SetUp();
        registerLibrary("tallyset");
        registerLibrary("test_encoder_alpha");
        registerLibrary("test_encoder_beta");
        // Each case writes the list it needs; the classes stay registered.
        regtest::deleteTree(EncoderRegistryKey);
    }

    // Adds to what is under the key and removes nothing, so a test that wants a fresh list deletes
    // the key first. An empty list writes nothing.
    static void writeList(const std::vector<Value>& values)
    {
        for (const Value& v : values)
            regtest::setString(EncoderRegistryKey, v.name, v.data);
    }

    // Next until the first E_FAIL (and at most `limit` calls), releasing each encoder.
    static std::vector<Outcome> drain(IEnumAudioEncoder* enumerator, int limit = 20)
    {
        std::vector<Outcome> outcomes;
        // The limit ends the loop even if the enumerator never reports its end. The list then
        // lacks endOfList and the comparison fails instead of hanging.
        while (limit-- > 0) {
            IAudioEncoder* encoder = nullptr;
            const HRESULT hr = enumerator->Next(&encoder);
            Outcome outcome{hr, u""};
            if (hr == S_OK) {
                outcome.name = displayNameOf(encoder);
                encoder->Release();
            } else {
                // The pointer was null before the call, so a failed Next must not leave an object
                // behind that nobody would release.
                EXPECT_EQ(encoder, nullptr);
            }
            // Recorded before the check for the end, so the closing E_FAIL is part of the result.
            outcomes.push_back(outcome);
            if (hr == E_FAIL)
                break;
        }
        return outcomes;
    }

    static unsigned long sizeOf(IEnumAudioEncoder* enumerator)
    {
        // A value no test expects, so a GetSize that returned S_OK without writing would show up.
        unsigned long size = 12345;
        EXPECT_EQ(enumerator->GetSize(&size), S_OK);
        return size;
    }
};

TEST_F(EnumAudioEncoderTest, NoListKeyGivesAnEmptyEnumerator)
{
    // SetUp has deleted the key, and creation has to succeed all the same.
    auto enumerator = createEnumerator();
    ASSERT_TRUE(enumerator);
    EXPECT_EQ(sizeOf(enumerator.get()), 0u);
    // A made-up address that is compared and never dereferenced. It shows that Next leaves the out
    // pointer alone at the end of the list.
    auto* untouched = reinterpret_cast<IAudioEncoder*>(0x1234);
    EXPECT_EQ(enumerator->Next(&untouched), E_FAIL);
    EXPECT_EQ(untouched, reinterpret_cast<IAudioEncoder*>(0x1234));
}

TEST_F(EnumAudioEncoderTest, EntriesAreReadAndCreatedInRegistryOrder)
{
    const std::u16string name127(127, u'n');
    const std::u16string name128(128, u'n');
    // 36 characters of interface id and a space are 37, and 218 more make 255. The class part is a
    // run of x, so the entry is read but does not parse.
    const std::u16string data255 = alphaIid + u" " + std::u16string(255 - 37, u'x'); // 512 bytes with NUL
    const std::u16string data256 = data255 + u"x";
    // Well formed but not registered, so it gets past parsing and fails at activation.
    const std::u16string ghostClsid = u"5d1f3e9a-0000-4000-8000-00000000dead";

    struct Case {
        const char* what;
        std::vector<Value> list;
        // Counts the entries, including those that give no encoder. A list therefore has one
        // outcome more than its size, the closing endOfList.
        unsigned long size;
        std::vector<Outcome> outcomes;
    };
    // An entry is split at its first space. In the two-space case the class part starts with a
    // space and in the trailing case it ends in " extra", so neither is a GUID. In the padded case
    // the data counts only up to its NUL. The upper-case entry is cut from the braced form with
    // substr(1, 36), which drops both braces. Beta's interface with Alpha's class parses well, but
    // the object does not answer that interface.
    const std::vector<Case> cases = {
        {"two entries, the shorter name first",
         {{u"A", alphaData}, {u"LongerName", betaData}},
         2,
         {alphaOk, betaOk, endOfList}},
        {"data over 255 characters is read and fails on its own",
         {{u"a", alphaData}, {u"long", data256}, {u"b", betaData}},
         3,
         {alphaOk, {CO_E_CLASSSTRING, u""}, betaOk, endOfList}},
        {"an entry with long data after its NUL is still the entry",
         {{u"padded", alphaData + std::u16string(1, u'\0') + std::u16string(100000, u'x')}, {u"b", betaData}},
         2,
         {alphaOk, betaOk, endOfList}},
        {"255 characters of data still fit",
         {{u"edge", data255}, {u"b", betaData}},
         2,
         {{CO_E_CLASSSTRING, u""}, betaOk, endOfList}},
        {"a name over 127 characters is read",
         {{u"a", alphaData}, {name128, betaData}, {std::u16string(REGISTRY_MAX_VALUE_NAME, u'm'), alphaData}},
         3,
         {alphaOk, betaOk, alphaOk, endOfList}},
        {"a name of 127 characters still fits",
         {{name127, alphaData}, {u"b", betaData}},
         2,
         {alphaOk, betaOk, endOfList}},
        {"braces do not parse; the next entry still comes",
         {{u"braces", u"{" + alphaIid + u"} {" + alphaClsid + u"}"}, {u"b", betaData}},
         2,
         {{CO_E_CLASSSTRING, u""}, betaOk, endOfList}},
        {"an unregistered class gives the activation error and still counts",
         {{u"ghost", alphaIid + u" " + ghostClsid}, {u"b", betaData}},
         2,
         {{REGDB_E_CLASSNOTREG, u""}, betaOk, endOfList}},
        {"the same data twice offers the encoder twice",
         {{u"one", alphaData}, {u"two", alphaData}},
         2,
         {alphaOk, alphaOk, endOfList}},
        {"only the first space splits: the class token keeps the rest",
         {{u"two spaces", alphaIid + u"  " + alphaClsid}, {u"trailing", alphaData + u" extra"}, {u"b", betaData}},
         3,
         {{CO_E_CLASSSTRING, u""}, {CO_E_CLASSSTRING, u""}, betaOk, endOfList}},
        {"an empty entry or one without a space does not parse",
         {{u"empty", u""}, {u"no space", alphaClsid}},
         2,
         {{CO_E_CLASSSTRING, u""}, {CO_E_CLASSSTRING, u""}, endOfList}},
        {"upper-case identifiers parse",
         {{u"upper", com::formatGuidBraced(Alpha::DefaultInterface::iid).substr(1, 36) + u" "
                         + com::formatGuidBraced(Alpha::clsid).substr(1, 36)}},
         1,
         {alphaOk, endOfList}},
        {"the first token is the interface asked for at creation",
         {{u"other iid", com::formatGuidBare(Beta::DefaultInterface::iid) + u" " + alphaClsid},
          {u"contract iid", com::formatGuidBare(IID_IAudioEncoder) + u" " + alphaClsid}},
         2,
         {{E_NOINTERFACE, u""}, alphaOk, endOfList}},
        {"an object that is no encoder is released and its query's failure returned",
         {{u"enumerator",
           com::formatGuidBare(IID_IEnumAudioEncoder) + u" " + com::formatGuidBare(CLSID_EnumAudioEncoder)},
          {u"b", betaData}},
         2,
         {{E_NOINTERFACE, u""}, betaOk, endOfList}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // writeList only adds, so without this the entries of the case before would come first.
        regtest::deleteTree(EncoderRegistryKey);
        writeList(c.list);
        auto enumerator = createEnumerator();
        ASSERT_TRUE(enumerator);
        EXPECT_EQ(sizeOf(enumerator.get()), c.size);
        EXPECT_EQ(drain(enumerator.get()), c.outcomes);
    }
}

TEST_F(EnumAudioEncoderTest, ValueTypeAndMissingNulDoNotMatter)
{
    // The UTF-16 text as raw bytes, two for each character and without a terminating NUL, to be
    // stored under a type that is not a string.
    const std::string text(reinterpret_cast<const char*>(alphaData.data()), alphaData.size() * 2);
    regtest::setRaw(EncoderRegistryKey, u"binary", REG_BINARY, text);
    // The last argument leaves out the terminating NUL.
    regtest::setString(EncoderRegistryKey, u"no nul", betaData, false);
    auto enumerator = createEnumerator();
    EXPECT_EQ(drain(enumerator.get()), (std::vector<Outcome>{alphaOk, betaOk, endOfList}));
}

TEST_F(EnumAudioEncoderTest, ResetAfterTheEndCreatesNewObjectsForTheSameEntries)
{
    writeList({{u"a", alphaData}, {u"b", betaData}});
    auto enumerator = createEnumerator();
    // Held until the end of the test on purpose: were it released, a new encoder might get the
    // same address and the inequality below would prove nothing.
    com::ComPtr<IAudioEncoder> first;
    ASSERT_EQ(enumerator->Next(first.put()), S_OK);
    EXPECT_EQ(drain(enumerator.get()), (std::vector<Outcome>{betaOk, endOfList}));
    // After the end, Next keeps answering E_FAIL until Reset.
    EXPECT_EQ(drain(enumerator.get()), (std::vector<Outcome>{endOfList}));

    EXPECT_EQ(enumerator->Reset(), S_OK);
    com::ComPtr<IAudioEncoder> again;
    ASSERT_EQ(enumerator->Next(again.put()), S_OK);
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(displayNameOf(again.get()), Alpha::displayName);
    // The size is that of the whole list, wherever the enumerator stands.
    EXPECT_EQ(sizeOf(enumerator.get()), 2u);
}

TEST_F(EnumAudioEncoderTest, ListIsReadOnceAtCreation)
{
    writeList({{u"a", alphaData}});
    auto before = createEnumerator();
    // The first entry is still there, so the registry now lists both. The older enumerator keeps
    // its single entry and the newer one sees two.
    writeList({{u"b", betaData}});
    auto after = createEnumerator();
    EXPECT_EQ(drain(before.get()), (std::vector<Outcome>{alphaOk, endOfList}));
    EXPECT_EQ(drain(after.get()), (std::vector<Outcome>{alphaOk, betaOk, endOfList}));
}

TEST_F(EnumAudioEncoderTest, NullOutPointersConsumeNothing)
{
    writeList({{u"a", alphaData}});
    auto enumerator = createEnumerator();
    // The call is refused before the position moves, so drain still begins with the first entry.
    EXPECT_EQ(enumerator->Next(nullptr), E_POINTER);
    EXPECT_EQ(enumerator->GetSize(nullptr), E_POINTER);
    EXPECT_EQ(drain(enumerator.get()), (std::vector<Outcome>{alphaOk, endOfList}));
}

TEST_F(EnumAudioEncoderTest, DispatchHalfAnswersButBindsNothingLate)
{
    auto enumerator = createEnumerator();
    auto dispatch = enumerator.as<IDispatch>();
    ASSERT_TRUE(dispatch);
    // A non-zero start value, so that the 0 below must have been written by the call. The pointer
    // 0x1 serves the same purpose for GetTypeInfo.
    UINT count = 9;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x1);
    EXPECT_EQ(dispatch->GetTypeInfo(0, 0, &info), DISP_E_BADINDEX);
    EXPECT_EQ(info, nullptr);
    OLECHAR nextName[] = u"Next";
    LPOLESTR names[] = {nextName};
    DISPID id = 0;
    // Late binding is refused even for a method the enumerator has, both by name here and by its
    // dispatch id below.
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_IUnknown, names, 1, 0, &id), E_NOTIMPL);
    EXPECT_EQ(dispatch->Invoke(EnumAudioEncoderDispId::Next, IID_IUnknown, 0, 1, nullptr, nullptr, nullptr,
                               nullptr),
              E_NOTIMPL);
}

// The whole contract through objects the enumerator hands out: they live on after it, stream the
// bytes they are given into the file they are told, and answer IEncoderSetup only when they have one.
TEST_F(EnumAudioEncoderTest, EncodersLiveOnAndStreamThroughTheContract)
{
    writeList({{u"a", alphaData}, {u"b", betaData}});
    com::ComPtr<IAudioEncoder> alpha;
    // Declared outside the block below, so both encoders outlive the enumerator that made them.
    com::ComPtr<IAudioEncoder> beta;
    {
        auto enumerator = createEnumerator();
        ASSERT_EQ(enumerator->Next(alpha.put()), S_OK);
        ASSERT_EQ(enumerator->Next(beta.put()), S_OK);
    }
    EXPECT_TRUE(alpha.as<IEncoderSetup>());
    EXPECT_FALSE(beta.as<IEncoderSetup>());
    // Reached through IAudioEncoder, the object still answers the interface named in its registry
    // entry.
    EXPECT_TRUE(alpha.as<Alpha::DefaultInterface>());

    BSTR ext = nullptr;
    ASSERT_EQ(alpha->GetExtName(&ext), S_OK);
    const auto out = testenv::makeTempDir("contract") / ("song" + *base::toUtf8(ext));
    SysFreeString(ext);

    // A plain NUL-terminated buffer, no length prefix, as the main program passes it.
    std::u16string path = out.u16string();
    EXPECT_EQ(alpha->Init(44100, 16, 2), S_OK);
    EXPECT_EQ(alpha->SetOutputFileName(path.data()), S_OK);
    EXPECT_EQ(alpha->Open(), S_OK);
    SAFEARRAY* block = SafeArrayCreateVector(VT_I1, 0, 2048);
    ASSERT_NE(block, nullptr);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(block, &data), S_OK);
    // The conversion to char wraps, so the block is the byte sequence 0 to 255 eight times over.
    // It contains NULs and bytes above 127, which a text-based path would spoil.
    for (int i = 0; i < 2048; ++i)
        static_cast<char*>(data)[i] = static_cast<char>(i);
    SafeArrayUnaccessData(block);
    EXPECT_EQ(alpha->WriteStream(block, 2048), S_OK);
    // The same array again with a length of 5: the length decides what is written, not the size of
    // the array.
    EXPECT_EQ(alpha->WriteStream(block, 5), S_OK);
    EXPECT_EQ(SafeArrayDestroy(block), S_OK); // the encoder kept no lock
    EXPECT_EQ(alpha->Close(), S_OK);

    std::ifstream file(out, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The test plug-in begins its file with the three Init arguments as a line of text, which
    // shows that they arrived in order.
    std::string expected = "44100 16 2\n";
    for (int i = 0; i < 2048; ++i)
        expected += static_cast<char>(i);
    // The explicit length is needed because the literal begins with a NUL. The file comes to 11 +
    // 2048 + 5 = 2064 bytes.
    expected += std::string("\x00\x01\x02\x03\x04", 5);
    EXPECT_EQ(written, expected);
}

// The library may be unloaded only when none of its objects (class objects included) and no
// server lock is alive: each of them counts on its own.
TEST_F(EnumAudioEncoderTest, TallysetCountsObjectsAndLocksForUnloading)
{
    // Asked for directly instead of through CoCreateInstance, so that the test holds the class
    // object and can lock the server through it.
    com::ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_EnumAudioEncoder, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               factory.putVoid()),
              S_OK);
    // The runtime has the registered path open already; this only finds the same handle.
    void* library = dlopen(testenv::library("tallyset").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    auto canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
    ASSERT_NE(canUnloadNow, nullptr);

    com::ComPtr<IEnumAudioEncoder> enumerator;
    // From here three things count: the class object, the enumerator and, after the next line, the
    // lock. They are then taken away one by one.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IEnumAudioEncoder, enumerator.putVoid()), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    // The lock outlasts the class object that set it, as it counts for the library.
    factory.reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE); // enumerator and lock
    enumerator.reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE); // lock
    // The first class object is gone, so a new one is needed to undo the lock. Any class object of
    // the library can do that.
    ASSERT_EQ(CoGetClassObject(CLSID_EnumAudioEncoder, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               factory.putVoid()),
              S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE); // the class object itself
    factory.reset();
    // Nothing is left to count, so the library may go.
    EXPECT_EQ(canUnloadNow(), S_OK);
    // Gives back the reference taken by dlopen above.
    dlclose(library);
}
