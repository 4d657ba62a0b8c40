#pragma once
// An owning interface pointer: holds one reference, releases it on destruction.

#include "platform/com/unknown.h"

#include <utility>

namespace com {

template <class I>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes over a reference the caller already holds.
    static ComPtr attach(I* p)
    {
        ComPtr r;
        r.m_p = p;
        return r;
    }
    // Adds a reference of its own.
    explicit ComPtr(I* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ComPtr& operator=(ComPtr o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset()
    {
        if (auto* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Gives the reference to the caller.
    I* detach() { return std::exchange(m_p, nullptr); }
    I* get() const { return m_p; }
    I* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // For out-parameters: releases what is held and gives the slot.
    I** put()
    {
        reset();
        return &m_p;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    template <class J>
    ComPtr<J> as() const
    {
        ComPtr<J> r;
        if (m_p)
            m_p->QueryInterface(J::iid, r.putVoid());
        return r;
    }

private:
    I* m_p = nullptr;
};

} // namespace com
