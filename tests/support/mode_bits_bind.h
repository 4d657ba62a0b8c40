#pragma once
// Permission errors that a test reaches whatever its user id. The superuser reads and writes past
// every file's mode bits through two capabilities; while a ModeBitsBind lives, the calling thread
// has them switched off, so a file of mode 0 cannot be opened and a folder of mode 0555 takes no new
// file, for root as for anyone. Any other user has nothing to switch off.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace testenv {

class ModeBitsBind {
public:
    // [any thread] Affects the calling thread only (capabilities are per thread); threads it starts
    // meanwhile inherit the narrower set. Dropping a capability never fails; active() says whether
    // the set could be read and written at all.
    ModeBitsBind()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct narrowed[2] = {m_saved[0], m_saved[1]};
        constexpr std::uint32_t overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        narrowed[0].effective &= ~overrides;
        m_active = syscall(SYS_capset, &m_header, narrowed) == 0;
    }
    // [the same thread] Gives the thread its capabilities back (they stayed permitted).
    ~ModeBitsBind()
    {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }
    ModeBitsBind(const ModeBitsBind&) = delete;
    ModeBitsBind& operator=(const ModeBitsBind&) = delete;

    bool active() const { return m_active; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

} // namespace testenv
