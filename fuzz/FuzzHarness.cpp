#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "fuzz/FuzzInput.h"
#include "model/HybridState.h"

// One target per harness format, read against the shipped tank model in the same format.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    freshLoad();
    VexoSystemModel::SystemModel model;
    VexoReaders::Reader reader;
    if (!reader.readModel(model, shippedModel(FUZZ_MODEL))) {
        throw std::logic_error(reader.getErrorMessage());
    }
    std::unique_ptr<VexoSystemModel::HybridState> state(
        reader.initializeModel(model, writeInput(data, size, FUZZ_EXTENSION)));
    return 0;
}
