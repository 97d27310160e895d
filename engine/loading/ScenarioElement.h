#pragma once

#include <string>

namespace VexoReaders_Impl {

// One line of a scenario file.
struct ScenarioElement {
    double time = 0.0;
    std::string type;
    std::string name;
    std::string value;
};

} // namespace VexoReaders_Impl
