/*
 * Walks a constant list that enumerators can share, each with its own position. A clone starts at
 * the current position of its source and then moves independently. The position has no lock, so
 * calls on one enumerator must not overlap.
 */
#pragma once
// IEnumPins and IEnumFilters: an enumerator over a snapshot taken when it was made.

#include "platform/com/comobject.h"
#include "platform/com/comptr.h"
#include "platform/media/graph.h"

#include <memory>
#include <vector>

namespace media {

template <class IEnum, class Item>
class CEnumSnapshot : public com::ComObject<CEnumSnapshot<IEnum, Item>, IEnum> {
public:
    using Items = std::vector<com::ComPtr<Item>>;

    // *out: one reference for the caller.
    static HRESULT create(std::shared_ptr<const Items> items, std::size_t position, IEnum** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        HRESULT hr = S_OK;
        auto* e = CEnumSnapshot::createInstance(&hr, std::move(items), position);
        if (!e)
            return hr;
        *out = e;
        return S_OK;
    }

    HRESULT Next(ULONG count, Item** items, ULONG* fetched) override
    {
        // fetched may be null only for a count of 1, where the return value alone tells whether an
        // item came.
        if (!items || (!fetched && count != 1))
            return E_POINTER;
        ULONG n = 0;
        while (n < count && m_position < m_items->size()) {
            items[n] = (*m_items)[m_position++].get();
            items[n]->AddRef();
            ++n;
        }
        if (fetched)
            *fetched = n;
        // With 3 items and position 2, Next(2) delivers one item and returns S_FALSE; items[1] is
        // left untouched.
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        // Comparing with what is left avoids overflow in position plus count. From position 1 of
        // 3, Skip(2) reaches the end with S_OK, while Skip(5) ends there with S_FALSE.
        const std::size_t left = m_items->size() - m_position;
        if (count > left) {
            m_position = m_items->size();
            return S_FALSE;
        }
        m_position += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnum** out) override { return create(m_items, m_position, out); }

private:
    friend class com::ComObject<CEnumSnapshot<IEnum, Item>, IEnum>;
    CEnumSnapshot(std::shared_ptr<const Items> items, std::size_t position)
        : m_items(std::move(items)), m_position(position)
    {
    }

    std::shared_ptr<const Items> m_items;
    std::size_t m_position;
};

using CEnumPins = CEnumSnapshot<IEnumPins, IPin>;
using CEnumFilters = CEnumSnapshot<IEnumFilters, IBaseFilter>;

} // namespace media
