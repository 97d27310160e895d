#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"

// One target per model format; FUZZ_EXTENSION picks the reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    freshLoad();
    VexoSystemModel::SystemModel model;
    VexoReaders::Reader reader;
    reader.readModel(model, writeInput(data, size, FUZZ_EXTENSION));
    return 0;
}
