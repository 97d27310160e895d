#pragma once

#include <ctime>

#include "bench/engine/AllocationCounter.h"

// Processor time and heap use per step of something measured over several steps. Processor time
// of this thread, not wall time: the machines these run on are shared, and waiting for a core must
// not count as work.
struct StepCost {
    double seconds = 0.0;
    double allocations = 0.0;
    double bytes = 0.0;

    static double threadSeconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    // The cost per step of `steps` calls of `step`.
    template <class Step>
    static StepCost measure(int steps, Step step) {
        const std::size_t allocations = allocationCount();
        const std::size_t bytes = allocatedBytes();
        const double start = threadSeconds();
        for (int i = 0; i < steps; ++i) {
            step();
        }
        StepCost cost;
        cost.seconds = (threadSeconds() - start) / steps;
        cost.allocations = static_cast<double>(allocationCount() - allocations) / steps;
        cost.bytes = static_cast<double>(allocatedBytes() - bytes) / steps;
        return cost;
    }
};
