#pragma once

#include <nlohmann/json.hpp>
#include <pybind11/pybind11.h>

namespace ZelPython {

// A JSON value as plain Python data: objects become dicts, arrays lists, and numbers, strings,
// Booleans and null their Python counterparts. The modules build their results as JSON with the
// same writers as the command-line tools, so both show the same content.
class JsonToPython {
public:
    static pybind11::object convert(const nlohmann::json& value);
};

} // namespace ZelPython
