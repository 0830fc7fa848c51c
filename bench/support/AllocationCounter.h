#pragma once
#include <cstdint>

// Counts every heap allocation of the process, through operator new and malloc alike.
namespace AllocationCounter {

uint64_t Count();

}  // namespace AllocationCounter
