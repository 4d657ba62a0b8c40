#pragma once
// RAII for arrays (automation.h): the owner of an array the caller made, and one access to an
// array's data that ends when the scope does, on the failure path too.
//
//   com::SafeArrayPtr block(SafeArrayCreateVector(VT_I1, 0, size));   // null: no memory
//   {
//       com::SafeArrayAccess access(block.get());
//       if (!access) return access.status();
//       std::memcpy(access.data(), bytes, std::min(n, access.byteSize()));
//   }                                  // access ended here, before anyone else locks the array
//   encoder.WriteStream(block.get(), n);
//                                      // destroyed at scope end

#include "platform/com/automation.h"

#include <cstddef>
#include <memory>

namespace com {

struct SafeArrayDeleter {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
// Owns an array made by SafeArrayCreateVector. Declare it before any SafeArrayAccess on the
// array, so that the access ends first (a locked array is not destroyed).
using SafeArrayPtr = std::unique_ptr<SAFEARRAY, SafeArrayDeleter>;

// [any thread] One counted access (SafeArrayAccessData) to an array the caller keeps alive for
// the access's life. When the access failed, data() is null, byteSize() is 0 and status() says why;
// nothing is ended then.
class SafeArrayAccess {
public:
    explicit SafeArrayAccess(SAFEARRAY* array) : m_array(array)
    {
        m_status = SafeArrayAccessData(array, &m_data);
        if (FAILED(m_status)) {
            m_array = nullptr;
            m_data = nullptr;
        }
    }
    ~SafeArrayAccess()
    {
        if (m_array)
            SafeArrayUnaccessData(m_array);
    }
    SafeArrayAccess(const SafeArrayAccess&) = delete;
    SafeArrayAccess& operator=(const SafeArrayAccess&) = delete;

    explicit operator bool() const { return m_array != nullptr; }
    HRESULT status() const { return m_status; }
    void* data() const { return m_data; }
    // What the array holds in bytes: the most a reader may take, whatever a length argument says.
    std::size_t byteSize() const
    {
        return m_array ? std::size_t(SafeArrayElementCount(m_array)) * SafeArrayGetElemsize(m_array) : 0;
    }

private:
    SAFEARRAY* m_array;
    void* m_data = nullptr;
    HRESULT m_status = E_UNEXPECTED;
};

} // namespace com
