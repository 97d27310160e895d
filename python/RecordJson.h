#pragma once

#include <zel/ZelData.h>

#include <nlohmann/json.hpp>

namespace ZelPython {

// A record as {"type", "time", "source", "fields"}: the keyword that starts its line, its
// timestamp in milliseconds, its source ("" when unknown) and its fields by the names of the
// wire text. Readings and commands are maps of name to value; values are numbers, Booleans
// or strings, and strings stay as the record holds them.
class RecordJson {
public:
    static nlohmann::json toJson(const Zel::ZelData& record);
};

} // namespace ZelPython
