/*
 * Exercises the ComObject base through small classes defined here: reference counting, interface
 * queries, two-step creation, aggregation and the class factory. Creation runs the constructor,
 * then finalConstruct, then the query for the requested interface, and a failure at any step must
 * leave no object behind. Two counters reveal leaks and early destruction: g_destroyed, raised by
 * some of the destructors, and the module's object count, which the fixture compares with its
 * value at the start of the test.
 */
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/server.h"
#include "platform/base/utf.h"
#include "test_interfaces.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Raised by the destructors of CCalc, CFailsToFinish and CInner only. It is a plain int, so the
// last Release of such an object must not race with another thread's.
int g_destroyed = 0;

// NoLateBinding lets the class list a dual interface without writing the IDispatch methods; Ping
// is the only method it adds for ITestDual.
class CCalc : public com::ComObject<CCalc, ITestCalc, ITestNamed, com::NoLateBinding<ITestDual>> {
public:
    ~CCalc() override { ++g_destroyed; }
    HRESULT Add(long a, long b, long* sum) override
    {
        *sum = a + b;
        return S_OK;
    }
    HRESULT Echo(BSTR text, BSTR* copy) override
    {
        *copy = SysAllocStringLen(text, SysStringLen(text));
        return S_OK;
    }
    HRESULT GetName(BSTR* name) override
    {
        *name = SysAllocString(u"calc");
        return S_OK;
    }
    HRESULT Ping(long* answer) override
    {
        *answer = 42;
        return S_OK;
    }
};

// Answers ITestNamed only when told to at construction.
class CShy : public com::ComObject<CShy, ITestCalc, ITestNamed> {
public:
    explicit CShy(bool named = false) : m_named(named) {}
    // ComObject consults this during a query, so an interface the class inherits can still be
    // denied for a particular object. ITestNamed is refused unless the constructor received true.
    bool refusesInterface(REFIID riid) const { return riid == ITestNamed::iid && !m_named; }
    HRESULT Add(long, long, long*) override { return E_NOTIMPL; }
    HRESULT Echo(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetName(BSTR*) override { return E_NOTIMPL; }

private:
    bool m_named;
};

class CFailsToFinish : public com::ComObject<CFailsToFinish, ITestCalc> {
public:
    ~CFailsToFinish() override { ++g_destroyed; }
    // Runs once the constructor has finished, so a failure here means destroying a complete
    // object, and the destructor does count it.
    HRESULT finalConstruct() { return E_OUTOFMEMORY; }
    HRESULT Add(long, long, long*) override { return E_NOTIMPL; }
    HRESULT Echo(BSTR, BSTR*) override { return E_NOTIMPL; }
};

class CThrows : public com::ComObject<CThrows, ITestCalc> {
public:
    // The argument picks where creation breaks: 1 and 2 throw from the constructor, 3 throws from
    // finalConstruct, and 0 lets it succeed. With 1 or 2 the object never exists, so its
    // destructor does not run.
    explicit CThrows(int how)
    {
        if (how == 1)
            throw std::bad_alloc();
        if (how == 2)
            throw std::runtime_error("constructor failed");
        m_how = how;
    }
    HRESULT finalConstruct()
    {
        if (m_how == 3)
            throw std::logic_error("finalConstruct failed");
        return S_OK;
    }
    HRESULT Add(long, long, long*) override { return E_NOTIMPL; }
    HRESULT Echo(BSTR, BSTR*) override { return E_NOTIMPL; }

private:
    int m_how = 0;
};

class CInner : public com::ComObject<CInner, ITestNamed> {
public:
    // Aggregation has to be declared. CCalc has no such member, and its creation with an outer
    // object is refused.
    static constexpr bool aggregatable = true;
    ~CInner() override { ++g_destroyed; }
    HRESULT finalConstruct()
    {
        // Stored as a plain pointer without a reference. A counted one would form a cycle, since
        // the outer object already owns the inner one.
        m_outerAtConstruction = outerUnknown();
        return S_OK;
    }
    HRESULT GetName(BSTR* name) override
    {
        *name = SysAllocString(u"inner");
        return S_OK;
    }
    IUnknown* m_outerAtConstruction = nullptr;
};

// An outer object that aggregates CInner for ITestNamed.
class COuter : public com::ComObject<COuter, ITestCalc> {
public:
    ~COuter() override
    {
        // m_inner stays null when creating the inner object failed, and the destructor still runs
        // then. Otherwise this gives up the outer object's one reference, which destroys the inner
        // object.
        if (m_inner)
            m_inner->Release();
    }
    // Passes this object's identity as the outer unknown and asks for IUnknown, the one interface
    // allowed when aggregating. What comes back is the inner object's own, non-delegating
    // IUnknown.
    HRESULT finalConstruct() { return CInner::create(identity(), IID_IUnknown, reinterpret_cast<void**>(&m_inner)); }
    // Subtracts, so a result of 2 from 5 and 3 shows that the outer object's method was reached.
    HRESULT Add(long a, long b, long* sum) override
    {
        *sum = a - b;
        return S_OK;
    }
    HRESULT Echo(BSTR, BSTR*) override { return E_NOTIMPL; }
    // What an outer object does for the interfaces its inner object serves.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // The query must go through the non-delegating IUnknown. An interface pointer of the inner
        // object would send it back here and recurse without end.
        if (riid == ITestNamed::iid)
            return m_inner->QueryInterface(riid, ppv);
        return ComObject::QueryInterface(riid, ppv);
    }
    IUnknown* m_inner = nullptr;
};

class ComObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_destroyed = 0;
        // The object count covers the whole module, so tests look at the difference from this
        // starting value and not at the absolute number.
        m_objectsBefore = com::ServerModule::instance().objectCount();
    }
    long liveObjects() const { return com::ServerModule::instance().objectCount() - m_objectsBefore; }
    long m_objectsBefore = 0;
};

TEST_F(ComObjectTest, NewObjectHasOneReferenceAndLastReleaseDestroysIt)
{
    HRESULT hr = E_FAIL;
    CCalc* calc = CCalc::createInstance(&hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(calc->refCount(), 1u);
    EXPECT_EQ(liveObjects(), 1);
    EXPECT_EQ(calc->AddRef(), 2u);
    EXPECT_EQ(calc->Release(), 1u);
    EXPECT_EQ(g_destroyed, 0);
    // Releasing through an interface pointer acts on the same count as releasing through the class
    // pointer, so this drops the last reference.
    EXPECT_EQ(static_cast<ITestCalc*>(calc)->Release(), 0u);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(liveObjects(), 0);
}

TEST_F(ComObjectTest, QueryInterfaceFollowsTheIdentityRules)
{
    ITestCalc* calc = nullptr;
    ASSERT_EQ(CCalc::create(nullptr, ITestCalc::iid, reinterpret_cast<void**>(&calc)), S_OK);
    ASSERT_NE(calc, nullptr);

    // IDispatch is in the list although CCalc does not name it; it is answered through ITestDual,
    // which derives from it.
    const IID answered[] = {IID_IUnknown, ITestCalc::iid, ITestNamed::iid, ITestDual::iid, IID_IDispatch};
    // Kept for the whole loop as the pointer that later IUnknown queries must match. It holds a
    // second reference, so the AddRef after the loop returns 3.
    IUnknown* identity = nullptr;
    ASSERT_EQ(calc->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    for (REFIID iid : answered) {
        SCOPED_TRACE(*base::toUtf8(com::formatGuidBraced(iid)));
        IUnknown* p = nullptr;
        ASSERT_EQ(calc->QueryInterface(iid, reinterpret_cast<void**>(&p)), S_OK);
        // From the interface obtained, IUnknown is the same pointer (identity) and the first
        // interface is reachable again (symmetry and transitivity).
        IUnknown* again = nullptr;
        ASSERT_EQ(p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
        EXPECT_EQ(again, identity);
        again->Release();
        ITestCalc* back = nullptr;
        ASSERT_EQ(p->QueryInterface(ITestCalc::iid, reinterpret_cast<void**>(&back)), S_OK);
        EXPECT_EQ(back, calc);
        back->Release();
        p->Release();
    }
    EXPECT_EQ(calc->AddRef(), 3u) << "every successful query was balanced, identity still held";
    calc->Release();
    identity->Release();

    // The non-null start shows that a refused query clears the output.
    void* none = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(calc->QueryInterface(IID_ITestNobody, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(calc->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(calc->QueryInterface(ITestCalc::iid, nullptr), E_POINTER);
    EXPECT_EQ(calc->Release(), 0u);
    EXPECT_EQ(liveObjects(), 0);
}

TEST_F(ComObjectTest, DualInterfaceAnswersIDispatchWithTheInterfacePointer)
{
    com::ComPtr<ITestCalc> calc;
    ASSERT_EQ(CCalc::create(nullptr, ITestCalc::iid, calc.putVoid()), S_OK);
    auto dual = calc.as<ITestDual>();
    auto dispatch = calc.as<IDispatch>();
    ASSERT_TRUE(dual && dispatch);
    // ITestDual contains IDispatch as its base, so converting the dual pointer must give the very
    // address that the query returned.
    EXPECT_EQ(static_cast<IDispatch*>(dual.get()), dispatch.get());
    long answer = 0;
    EXPECT_EQ(dual->Ping(&answer), S_OK);
    EXPECT_EQ(answer, 42);
    // Begins at 7 so that the zero checked below has to come from the call.
    UINT count = 7;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(dispatch->Invoke(1, IID_ITestNobody, 0, 1, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
    DISPID id = 0;
    LPOLESTR name = nullptr;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_ITestNobody, &name, 1, 0, &id), E_NOTIMPL);
}

TEST_F(ComObjectTest, RefusedInterfaceIsNotAnsweredButIUnknownAlwaysIs)
{
    HRESULT hr = E_FAIL;
    // attach takes over the reference that createInstance returned and adds none, so resetting the
    // pointer later destroys the object.
    com::ComPtr<CShy> shy = com::ComPtr<CShy>::attach(CShy::createInstance(&hr));
    ASSERT_EQ(hr, S_OK);
    EXPECT_FALSE(shy.as<ITestNamed>());
    EXPECT_TRUE(shy.as<ITestCalc>());
    EXPECT_TRUE(shy.as<IUnknown>());

    // Arguments after the result pointer go on to the constructor, here setting m_named to true.
    com::ComPtr<CShy> named = com::ComPtr<CShy>::attach(CShy::createInstance(&hr, true));
    EXPECT_TRUE(named.as<ITestNamed>());

    // Creation asking for the refused interface fails and leaves nothing alive.
    shy.reset();
    named.reset();
    void* p = reinterpret_cast<void*>(0x1);
    // No constructor argument is given, so m_named is false. The object is built, refuses the
    // query and must be destroyed before create returns.
    EXPECT_EQ(CShy::create(nullptr, ITestNamed::iid, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(liveObjects(), 0);
}

TEST_F(ComObjectTest, FailedFinalConstructLeavesNothingAlive)
{
    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(CFailsToFinish::create(nullptr, ITestCalc::iid, &p), E_OUTOFMEMORY);
    EXPECT_EQ(p, nullptr);
    // Exactly one destructor call: the object had been fully constructed and was neither leaked
    // nor destroyed twice.
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(liveObjects(), 0);
}

TEST_F(ComObjectTest, ExceptionsDuringCreationBecomeCodes)
{
    // std::bad_alloc maps to E_OUTOFMEMORY and the other exceptions to E_FAIL, whether the
    // constructor or finalConstruct threw. The last case checks that the same path succeeds when
    // nothing throws.
    const struct {
        int how;
        HRESULT expected;
    } cases[] = {{1, E_OUTOFMEMORY}, {2, E_FAIL}, {3, E_FAIL}, {0, S_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        void* p = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(CThrows::create(nullptr, ITestCalc::iid, &p, c.how), c.expected);
        // Only the successful case owns a reference to give back; after a failure the pointer must
        // have been cleared.
        if (p && SUCCEEDED(c.expected))
            static_cast<ITestCalc*>(p)->Release();
        else
            EXPECT_EQ(p, nullptr);
        EXPECT_EQ(liveObjects(), 0);
    }
}

TEST_F(ComObjectTest, AggregationIsRefusedUnlessDeclaredAndAskedForIUnknown)
{
    com::ComPtr<ITestCalc> outer;
    ASSERT_EQ(CCalc::create(nullptr, ITestCalc::iid, outer.putVoid()), S_OK);
    void* p = reinterpret_cast<void*>(0x1);
    // The two refusals have different causes: CCalc does not declare itself aggregatable, while
    // CInner does but is asked for something other than IUnknown.
    EXPECT_EQ(CCalc::create(outer.get(), IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CInner::create(outer.get(), ITestNamed::iid, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(liveObjects(), 1);
}

TEST_F(ComObjectTest, AggregatedObjectDelegatesToItsOuterObject)
{
    HRESULT hr = E_FAIL;
    COuter* outer = COuter::createInstance(&hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_NE(outer->m_inner, nullptr);
    // The outer object and the inner one it created in finalConstruct are counted separately.
    EXPECT_EQ(liveObjects(), 2);

    auto* inner = static_cast<CInner*>(nullptr);
    ITestNamed* named = nullptr;
    ASSERT_EQ(outer->QueryInterface(ITestNamed::iid, reinterpret_cast<void**>(&named)), S_OK);
    EXPECT_EQ(outer->refCount(), 2u) << "the inner object's interface counts on the outer object";

    // From the aggregated interface, IUnknown and the outer's interfaces are the outer's.
    IUnknown* identity = nullptr;
    ASSERT_EQ(named->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(static_cast<ITestCalc*>(outer)));
    identity->Release();
    ITestCalc* calc = nullptr;
    // ITestCalc is not an interface of CInner, so this succeeds only because the query is passed
    // on to the outer object.
    ASSERT_EQ(named->QueryInterface(ITestCalc::iid, reinterpret_cast<void**>(&calc)), S_OK);
    long diff = 0;
    calc->Add(5, 3, &diff);
    EXPECT_EQ(diff, 2);
    calc->Release();

    BSTR name = nullptr;
    ASSERT_EQ(named->GetName(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"inner");
    SysFreeString(name);

    // The downcast is valid because named points at the ITestNamed base inside a CInner; the outer
    // object returned the inner pointer unchanged.
    inner = static_cast<CInner*>(static_cast<ITestNamed*>(named));
    EXPECT_EQ(inner->m_outerAtConstruction, static_cast<IUnknown*>(static_cast<ITestCalc*>(outer)))
        << "finalConstruct already sees its outer object";
    EXPECT_EQ(inner->refCount(), 1u) << "only the outer object's reference";

    // This takes the outer count from 2 to 1. The next Release destroys the outer object, whose
    // destructor releases the inner one. COuter does not raise g_destroyed, hence the expected 1.
    named->Release();
    EXPECT_EQ(outer->Release(), 0u);
    EXPECT_EQ(g_destroyed, 1) << "the inner object went with the outer one";
    EXPECT_EQ(liveObjects(), 0);
}

TEST_F(ComObjectTest, ClassFactoryCountsObjectsAndLocks)
{
    // The table pairs a class id with the function that makes its class object. The interface's
    // iid serves as the class id here, since the lookup needs only a matching GUID.
    const com::ClassEntry classes[] = {{ITestCalc::iid, &com::classObjectOf<CCalc>}};
    auto& module = com::ServerModule::instance();
    const long locksBefore = module.lockCount();

    com::ComPtr<IClassFactory> factory;
    EXPECT_EQ(com::getClassObject(classes, IID_ITestNobody, IID_IClassFactory, factory.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(com::getClassObject(classes, ITestCalc::iid, IID_IClassFactory, factory.putVoid()), S_OK);
    EXPECT_EQ(liveObjects(), 1) << "a held class object keeps its library in use";

    com::ComPtr<ITestCalc> calc;
    ASSERT_EQ(factory->CreateInstance(nullptr, ITestCalc::iid, calc.putVoid()), S_OK);
    EXPECT_EQ(liveObjects(), 2);
    void* p = reinterpret_cast<void*>(0x1);
    // The factory creates an object before the query is refused, so the unchanged count of 2
    // afterwards, factory and calc, shows that it was destroyed again.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITestNobody, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(factory->CreateInstance(calc.get(), IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(liveObjects(), 2);

    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    // Releasing the factory leaves its lock in force: the object count returns to the start while
    // the lock count stays one higher.
    factory.reset();
    calc.reset();
    EXPECT_EQ(liveObjects(), 0);
    EXPECT_EQ(module.lockCount(), locksBefore + 1);

    // A new factory object can undo the lock, because the count is kept in the module and not in
    // the factory.
    ASSERT_EQ(com::getClassObject(classes, ITestCalc::iid, IID_IClassFactory, factory.putVoid()), S_OK);
    factory->LockServer(FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(module.lockCount(), locksBefore) << "an unmatched unlock is ignored";
}

TEST_F(ComObjectTest, ReferenceCountIsExactUnderConcurrentUse)
{
    HRESULT hr = E_FAIL;
    CCalc* calc = CCalc::createInstance(&hr);
    ASSERT_EQ(hr, S_OK);
    std::vector<std::thread> threads;
    // Four threads make 20000 query and release pairs each, 80000 in all. A single lost update
    // would leave a final count other than 1 or destroy the object early. The creation reference
    // is held throughout, so no thread's Release should reach zero.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([calc] {
            for (int i = 0; i < 20000; ++i) {
                ITestNamed* named = nullptr;
                if (calc->QueryInterface(ITestNamed::iid, reinterpret_cast<void**>(&named)) == S_OK)
                    named->Release();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(calc->refCount(), 1u);
    EXPECT_EQ(g_destroyed, 0);
    calc->Release();
    EXPECT_EQ(g_destroyed, 1);
}

} // namespace
