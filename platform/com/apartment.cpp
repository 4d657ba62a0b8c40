#include "platform/com/activation.h"

namespace {

// Linux has no apartments; what is kept is the per-thread count and the model chosen first, so
// mismatched calls are reported as on the platform.
struct ThreadState {
    unsigned count = 0;
    DWORD model = 0;
};

thread_local ThreadState t_state;

DWORD modelOf(DWORD coinit) { return coinit & COINIT_APARTMENTTHREADED; }

} // namespace

HRESULT CoInitializeEx(void* reserved, DWORD coinit)
{
    if (reserved)
        return E_INVALIDARG;
    if (t_state.count > 0) {
        if (modelOf(coinit) != t_state.model)
            return RPC_E_CHANGED_MODE;
        ++t_state.count;
        return S_FALSE;
    }
    t_state.model = modelOf(coinit);
    t_state.count = 1;
    return S_OK;
}

HRESULT CoInitialize(void* reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize()
{
    if (t_state.count > 0)
        --t_state.count;
}

namespace com {

bool isThreadInitialized()
{
    return t_state.count > 0;
}

} // namespace com
