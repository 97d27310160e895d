#pragma once

#include <cstddef>

// Every heap allocation of a benchmark program that links AllocationCounter.cpp is counted, so a
// warm step or pass can be checked to allocate nothing.
std::size_t allocationCount();
