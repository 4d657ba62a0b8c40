#pragma once
// The one implementation of IUnknown for every class of every component library.
//
//   class CFoo : public com::ComObject<CFoo, IFoo, IBar> { ... };
//
// QueryInterface answers IUnknown (always, with the same pointer: the object's identity), each
// listed interface and every base an interface names with `using base_interface = ...;`
// (IDispatch for dual interfaces). Hooks a class may declare, public (or befriend ComObject), since
// a hook the template cannot see is silently not called:
//   bool refusesInterface(REFIID) [static or member]  refuses an identifier it would otherwise
//                                                      answer (never IUnknown).
//   HRESULT finalConstruct()                           runs after the constructor; a failure
//                                                      destroys the new object. When aggregated,
//                                                      the outer object is already in place.
// An exception from the constructor or finalConstruct becomes E_OUTOFMEMORY (std::bad_alloc) or
// E_FAIL and leaves nothing alive; none crosses into the caller.
//   static constexpr bool aggregatable = true;         lets the object live inside an outer
//                                                      object, to which it then delegates its
//                                                      IUnknown.
//
// Every live object counts in its library's ServerModule (a class object too: a held factory keeps
// its library in use), so DllCanUnloadNow says no while any object of the library lives.

#include "platform/com/unknown.h"

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

namespace com {

// Per-library counts of live objects and server locks. Hidden, so each module that uses it
// (every component library, and any program) has its own and never shares it with another.
class __attribute__((visibility("hidden"))) ServerModule {
public:
    static ServerModule& instance()
    {
        static ServerModule module;
        return module;
    }
    void objectCreated() { m_objects.fetch_add(1); }
    void objectDestroyed() { m_objects.fetch_sub(1); }
    void lock() { m_locks.fetch_add(1); }
    // An unlock without a lock is ignored rather than letting the count go negative.
    void unlock()
    {
        long current = m_locks.load();
        while (current > 0 && !m_locks.compare_exchange_weak(current, current - 1)) {
        }
    }
    long objectCount() const { return m_objects.load(); }
    long lockCount() const { return m_locks.load(); }
    bool canUnload() const { return m_objects.load() == 0 && m_locks.load() == 0; }

private:
    std::atomic<long> m_objects{0};
    std::atomic<long> m_locks{0};
};

template <class I>
concept HasBaseInterface = requires { typename I::base_interface; };

// Whether riid names I or one of its declared bases.
template <class I>
constexpr bool interfaceMatches(REFIID riid)
{
    if (riid == I::iid)
        return true;
    if constexpr (HasBaseInterface<I>)
        return interfaceMatches<typename I::base_interface>(riid);
    else
        return false;
}

// The pointer of the interface riid names, reached from p through I's declared bases; null when
// none matches. Each step is a real upcast, so the address is right for any base layout.
template <class I>
void* interfaceCast(I* p, REFIID riid)
{
    if (riid == I::iid)
        return p;
    if constexpr (HasBaseInterface<I>)
        return interfaceCast<typename I::base_interface>(p, riid);
    else
        return nullptr;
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

    // Creates an object with one reference (the caller's). Null when construction fails, with the
    // reason in *hr; nothing is left alive then.
    template <class... Args>
    static Derived* createInstance(HRESULT* hr, Args&&... args)
    {
        return construct(nullptr, hr, std::forward<Args>(args)...);
    }

    // What a class factory calls. With outer, riid must be IUnknown and *ppv gets the inner
    // (non-delegating) IUnknown, the outer object's one reference to this one. On failure *ppv
    // is null and nothing is left alive.
    template <class... Args>
    static HRESULT create(IUnknown* outer, REFIID riid, void** ppv, Args&&... args)
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer) {
            if constexpr (requires { Derived::aggregatable; }) {
                if (!Derived::aggregatable || riid != IUnknown::iid)
                    return CLASS_E_NOAGGREGATION;
            } else {
                return CLASS_E_NOAGGREGATION;
            }
        }
        HRESULT hr = S_OK;
        Derived* object = construct(outer, &hr, std::forward<Args>(args)...);
        if (!object)
            return hr;
        if (outer) {
            *ppv = static_cast<IUnknown*>(&object->m_inner);
            return S_OK;
        }
        hr = object->internalQueryInterface(riid, ppv);
        object->internalRelease();
        return hr;
    }

    // The object's own count (not the outer object's when aggregated). For tests and diagnostics.
    ULONG refCount() const { return m_refs.load(); }

protected:
    ComObject() { ServerModule::instance().objectCreated(); }
    virtual ~ComObject() { ServerModule::instance().objectDestroyed(); }

    IUnknown* identity() { return static_cast<IUnknown*>(static_cast<First*>(this)); }
    // The controlling object when aggregated, else null.
    IUnknown* outerUnknown() const { return m_outer; }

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

    // Exceptions never leave: callers are often in another module, behind a C entry point.
    template <class... Args>
    static Derived* construct(IUnknown* outer, HRESULT* hr, Args&&... args)
    {
        Derived* object = nullptr;
        try {
            object = new Derived(std::forward<Args>(args)...);
        } catch (const std::bad_alloc&) {
            *hr = E_OUTOFMEMORY;
            return nullptr;
        } catch (...) {
            *hr = E_FAIL;
            return nullptr;
        }
        object->m_outer = outer;
        *hr = S_OK;
        if constexpr (requires(Derived& d) { d.finalConstruct(); }) {
            try {
                *hr = object->finalConstruct();
            } catch (const std::bad_alloc&) {
                *hr = E_OUTOFMEMORY;
            } catch (...) {
                *hr = E_FAIL;
            }
        }
        if (FAILED(*hr)) {
            object->m_outer = nullptr;
            object->internalRelease();
            return nullptr;
        }
        return object;
    }

    HRESULT internalQueryInterface(REFIID riid, void** ppv)
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IUnknown::iid) {
            *ppv = identity();
        } else {
            if constexpr (requires(Derived& d) { d.refusesInterface(riid); }) {
                if (static_cast<Derived*>(this)->refusesInterface(riid))
                    return E_NOINTERFACE;
            }
            *ppv = findInterface<First, Rest...>(riid);
        }
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    template <class I, class... More>
    void* findInterface(REFIID riid)
    {
        if (void* p = interfaceCast<I>(static_cast<I*>(static_cast<Derived*>(this)), riid))
            return p;
        if constexpr (sizeof...(More) > 0)
            return findInterface<More...>(riid);
        else
            return nullptr;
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
