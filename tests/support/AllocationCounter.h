#pragma once

// Heap allocations made by this process so far. Linking the counter replaces the global
// operator new of the whole binary, so benchmarks and tests can show a loop allocates nothing.
long AllocationCount();
