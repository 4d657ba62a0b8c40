#pragma once
// How many processors this process may run on.

// [any thread] The processors of the calling thread's affinity mask; 1 when it cannot be read.
int processorsAvailable();
