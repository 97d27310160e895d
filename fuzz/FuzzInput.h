#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "model/SystemModel.h"

// One scratch file name per process and suffix.
inline std::string scratchName(const std::string& suffix) {
    return "/tmp/zel-fuzz-" + std::to_string(getpid()) + suffix;
}

// The readers take file names, so each input is written to one scratch file per process.
inline std::string writeInput(const uint8_t* data, size_t size, const std::string& extension) {
    const std::string name = scratchName(extension);
    std::ofstream(name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return name;
}

// Fresh run parameters and parser state, as every model load starts with.
inline void freshLoad() {
    VexoParameters::Parameters::getInstance().reset();
    VexoLoaders_Impl::initializeParsing();
}

inline std::string shippedModel(const std::string& name) { return std::string(ZEL_DATA_DIR) + "/models/" + name; }
