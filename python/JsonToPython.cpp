/*
 * Turns an nlohmann::json value into Python objects recursively: convert dispatches on the JSON
 * type, and the object and array helpers call back into it for each element.
 */
#include "python/JsonToPython.h"

namespace py = pybind11;

namespace ZelPython {

namespace {

py::object convertObject(const nlohmann::json& value) {
    py::dict result;
    for (const auto& [key, item] : value.items()) {
        // Keys follow the json object's iteration order, which for the default nlohmann::json is
        // sorted.
        result[py::str(key)] = JsonToPython::convert(item);
    }
    return std::move(result);
}

py::object convertArray(const nlohmann::json& value) {
    py::list result;
    for (const auto& item : value) {
        result.append(JsonToPython::convert(item));
    }
    return std::move(result);
}

} // namespace

py::object JsonToPython::convert(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::object:
        return convertObject(value);
    case nlohmann::json::value_t::array:
        return convertArray(value);
    case nlohmann::json::value_t::string:
        return py::str(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::boolean:
        return py::bool_(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
        // Signed and unsigned integers are read separately, so values above the int64 range keep
        // their exact value as Python ints.
        return py::int_(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return py::int_(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return py::float_(value.get<double>());
    // Null, and any remaining JSON type, becomes None.
    default:
        return py::none();
    }
}

} // namespace ZelPython
