#pragma once

#include <string>

namespace VexoWriters {

// Loads a model or harness in one format and writes it in the other; the extensions
// (.vam, .vxm, .vah, .vxh) choose both. A harness needs its model.
class Converter {
public:
    struct Options {
        std::string input;
        std::string output;
        std::string model;
        bool nested = false;
    };

    // Throws std::runtime_error carrying the reader's message or a usage fault.
    static void convert(const Options& options);
};

} // namespace VexoWriters
