/*
 * Fuzzes symbol table deserialization from an XML scratch file, then writes any table read back to
 * a string; runtime_error rejections are ignored.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "fuzz/FuzzInput.h"
#include "loading/SymbolTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto table = VexoLoaders::SymbolTable::deserialize(writeInput(data, size, ".xml"));
        if (table) {
            // What was read must also write out.
            std::ostringstream text;
            text << *table;
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
