#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzInput.h"
#include "tools/vexo/Converter.h"

namespace {

// The converter reloads what it wrote and refuses a file that loads into another model; that
// refusal is a writer fault, as is a converted file that does not convert back.
void convert(const std::string& input, const std::string& output, bool nested) {
    try {
        VexoWriters::Converter::convert({input, output, "", nested});
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        if (message.rfind("The converted file would not", 0) == 0) {
            throw std::logic_error(input + " -> " + output + ": " + message);
        }
        throw;
    }
}

} // namespace

// Load, write in the other format, reload and compare (flat and nested), then convert back.
// FUZZ_EXTENSION picks the format read first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = writeInput(data, size, FUZZ_EXTENSION);
    const std::string other = std::string(FUZZ_EXTENSION) == ".vam" ? ".vxm" : ".vam";
    const std::string converted = scratchName("-converted" + other);
    const std::string back = scratchName("-back" + std::string(FUZZ_EXTENSION));
    for (const bool nested : {false, true}) {
        try {
            freshLoad();
            convert(input, converted, nested && other == ".vxm");
            freshLoad();
            convert(converted, back, nested && other == ".vam");
        } catch (const std::runtime_error&) {
            // The input does not load, or cannot be written nested: refused, nothing written.
        }
    }
    return 0;
}
