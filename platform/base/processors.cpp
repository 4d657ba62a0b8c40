/*
 * Counts the CPUs in the calling thread's affinity mask, giving at least 1.
 */
#include "platform/base/processors.h"

#include <sched.h>

#include <algorithm>

int processorsAvailable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return std::max(CPU_COUNT(&set), 1);
}
