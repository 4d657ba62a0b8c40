#pragma once
// How many processors this process may run on.

namespace base {

// [any thread] The processors in the process's affinity mask (what taskset and cgroups leave it),
// at least 1.
int processorsAvailable();

} // namespace base
