#pragma once
// The one implementation of IUnknown for every class of every component library.
//
//   class CFoo : public com::ComObject<CFoo, IFoo, IBar> { ... };
//
// QueryInterface answers IUnknown, each listed interface and every base an interface names with
// `using base_interface = ...;` (IDispatch for dual interfaces). A class refuses an identifier it
// would otherwise answer by declaring `static bool refusesInterface(REFIID)`.
// A class may define `HRESULT finalConstruct()`; a failure there destroys the new object.
// A class that declares `static constexpr bool aggregatable = true;` can be created inside an
// outer object: it then delegates its IUnknown to the outer one.
//
// Every live object counts in its library's ServerModule, so DllCanUnloadNow says no while any
// object of the library lives.

#include "platform/com/unknown.h"

#include <atomic>
#include <new>
#include <type_traits>

namespace com {

// Per-library counts of live objects and server locks. Header-only and hidden, so each component
// library has its own.
class ServerModule {
public:
    static ServerModule& instance()
    {
        static ServerModule module;
        return module;
    }
    void objectCreated() { m_objects.fetch_add(1); }
    void objectDestroyed() { m_objects.fetch_sub(1); }
    void lock() { m_locks.fetch_add(1); }
    void unlock() { m_locks.fetch_sub(1); }
    long objectCount() const { return m_objects.load(); }
    long lockCount() const { return m_locks.load(); }
    bool canUnload() const { return m_objects.load() == 0 && m_locks.load() == 0; }

private:
    std::atomic<long> m_objects{0};
    std::atomic<long> m_locks{0};
};

template <class I>
concept HasBaseInterface = requires { typename I::base_interface; };

// Walks I and its declared bases; gives I's pointer when riid names one of them.
template <class I>
bool interfaceMatches(REFIID riid)
{
    if (riid == I::iid)
        return true;
    if constexpr (HasBaseInterface<I>)
        return interfaceMatches<typename I::base_interface>(riid);
    else
        return false;
}

template <class Derived, class First, class... Rest>
class ComObject : public First, public Rest... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (m_outer)
            return m_outer->QueryInterface(riid, ppv);
        return internalQueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return m_outer ? m_outer->AddRef() : internalAddRef(); }
    ULONG Release() override { return m_outer ? m_outer->Release() : internalRelease(); }

    // Creates an object with one reference (the caller's). Null when construction fails.
    template <class... Args>
    static Derived* createInstance(HRESULT* hr, Args&&... args)
    {
        auto* object = new (std::nothrow) Derived(std::forward<Args>(args)...);
        if (!object) {
            *hr = E_OUTOFMEMORY;
            return nullptr;
        }
        *hr = S_OK;
        if constexpr (requires(Derived& d) { d.finalConstruct(); })
            *hr = object->finalConstruct();
        if (FAILED(*hr)) {
            object->internalRelease();
            return nullptr;
        }
        return object;
    }

    // What a class factory calls. With outer, riid must be IUnknown and *ppv gets the inner
    // (non-delegating) IUnknown. On failure *ppv is null and nothing is left alive.
    template <class... Args>
    static HRESULT create(IUnknown* outer, REFIID riid, void** ppv, Args&&... args)
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        constexpr bool canAggregate = requires { Derived::aggregatable; };
        if (outer) {
            if constexpr (canAggregate) {
                if (!Derived::aggregatable || riid != IUnknown::iid)
                    return CLASS_E_NOAGGREGATION;
            } else {
                return CLASS_E_NOAGGREGATION;
            }
        }
        HRESULT hr = S_OK;
        Derived* object = createInstance(&hr, std::forward<Args>(args)...);
        if (!object)
            return hr;
        if (outer) {
            object->m_outer = outer;
            *ppv = static_cast<IUnknown*>(&object->m_inner);
            return S_OK;
        }
        hr = object->internalQueryInterface(riid, ppv);
        object->internalRelease();
        return hr;
    }

    ULONG refCount() const { return m_refs.load(); }

protected:
    ComObject() { ServerModule::instance().objectCreated(); }
    virtual ~ComObject() { ServerModule::instance().objectDestroyed(); }

    IUnknown* identity() { return static_cast<IUnknown*>(static_cast<First*>(this)); }

private:
    // The non-delegating IUnknown an outer object holds when this one is aggregated.
    struct InnerUnknown final : IUnknown {
        ComObject* self;
        explicit InnerUnknown(ComObject* s) : self(s) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override
        {
            if (!ppv)
                return E_POINTER;
            if (riid == IUnknown::iid) {
                *ppv = static_cast<IUnknown*>(this);
                AddRef();
                return S_OK;
            }
            return self->internalQueryInterface(riid, ppv);
        }
        ULONG AddRef() override { return self->internalAddRef(); }
        ULONG Release() override { return self->internalRelease(); }
    };

    HRESULT internalQueryInterface(REFIID riid, void** ppv)
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if constexpr (requires { Derived::refusesInterface(riid); }) {
            if (Derived::refusesInterface(riid))
                return E_NOINTERFACE;
        }
        if (riid == IUnknown::iid)
            *ppv = identity();
        else
            findInterface<First, Rest...>(riid, ppv);
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    template <class I, class... More>
    void findInterface(REFIID riid, void** ppv)
    {
        if (interfaceMatches<I>(riid)) {
            *ppv = static_cast<I*>(static_cast<Derived*>(this));
            return;
        }
        if constexpr (sizeof...(More) > 0)
            findInterface<More...>(riid, ppv);
    }

    ULONG internalAddRef() { return m_refs.fetch_add(1) + 1; }
    ULONG internalRelease()
    {
        ULONG left = m_refs.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    std::atomic<ULONG> m_refs{1};
    IUnknown* m_outer = nullptr;
    InnerUnknown m_inner{this};
};

} // namespace com
