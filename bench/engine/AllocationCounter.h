#pragma once

#include <cstddef>

// Every heap allocation of a benchmark program that links AllocationCounter.cpp is counted, with
// the bytes asked for, so a warm step or pass can be checked to allocate nothing.
std::size_t allocationCount();
std::size_t allocatedBytes();
