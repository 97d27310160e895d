/*
 * Reads a mapping file line by line and checks each entry's word count before addEntry files it by
 * keyword. It then answers lookups from testbed to model names and back. Forward lookups search
 * the maps by key, reverse ones scan for the first matching value, and the component lookups fall
 * back to the given name.
 */
#include "peers/da/SignalMapping.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::optional<std::string> lookUp(const std::map<std::string, std::string>& names, const std::string& key) {
    const auto found = names.find(key);
    if (found == names.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Linear scan in key order: when several keys share a value, the alphabetically first key wins.
std::optional<std::string> keyOf(const std::map<std::string, std::string>& names, const std::string& value) {
    for (const auto& [key, named] : names) {
        if (named == value) {
            return key;
        }
    }
    return std::nullopt;
}

} // namespace

SignalMapping SignalMapping::read(const std::string& fileName) {
    std::ifstream in(fileName);
    if (!in) {
        throw std::runtime_error("cannot read the mapping file " + fileName);
    }
    // Model and harness paths are joined to this directory. For a bare file name the directory is
    // empty and the name stays as written.
    const std::string directory = std::filesystem::path(fileName).parent_path().string();
    SignalMapping mapping;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Everything from the first '#' on is dropped, so blank and comment-only lines yield no
        // keyword and are skipped.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string keyword, first, second, extra;
        if (!(words >> keyword)) {
            continue;
        }
        words >> first >> second;
        const bool single = keyword == "model" || keyword == "harness" || keyword == "abort";
        // model, harness and abort take one word and the others two, and a further word always
        // fails. "sensor P1" throws because its second word is missing.
        if (first.empty() || (single != second.empty()) || (words >> extra)) {
            throw std::runtime_error(fileName + ":" + std::to_string(number) + ": bad mapping entry: " + line);
        }
        try {
            // addEntry's invalid_argument is rethrown with the file and line number, like the
            // checks above.
            mapping.addEntry(keyword, first, second, directory);
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(fileName + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    // Checked only after the whole file, so these entries may come on any line.
    if (mapping.m_model.empty() || mapping.m_harness.empty()) {
        throw std::runtime_error(fileName + ": the mapping names no model or no harness");
    }
    return mapping;
}

void SignalMapping::addEntry(const std::string& keyword, const std::string& first, const std::string& second,
                             const std::string& directory) {
    if (keyword == "model" || keyword == "harness") {
        (keyword == "model" ? m_model : m_harness) = (std::filesystem::path(directory) / first).string();
    } else if (keyword == "sensor") {
        m_sensors[first] = second;
    } else if (keyword == "command" && first.find('=') != std::string::npos) {
        m_commands[first] = second;
    } else if (keyword == "component") {
        m_components[first] = second;
    } else if (keyword == "abort") {
        m_abortLocations.insert(first);
    } else {
        throw std::invalid_argument("unknown mapping entry '" + keyword + " " + first + "'");
    }
}

std::optional<std::string> SignalMapping::variableOfSensor(const std::string& sensor) const {
    return lookUp(m_sensors, sensor);
}

std::optional<std::string> SignalMapping::modelCommand(const std::string& id, const std::string& value) const {
    // Builds the same "ID=VALUE" key as the file: id "V1" with value "true" looks up "V1=true".
    return lookUp(m_commands, id + "=" + value);
}

std::optional<std::string> SignalMapping::sensorOfVariable(const std::string& variable) const {
    return keyOf(m_sensors, variable);
}

std::optional<std::string> SignalMapping::testbedCommand(const std::string& command) const {
    return keyOf(m_commands, command);
}

std::string SignalMapping::testbedComponent(const std::string& component) const {
    // Model components with no mapping pass through as given.
    return keyOf(m_components, component).value_or(component);
}

std::string SignalMapping::modelComponent(const std::string& component) const {
    return lookUp(m_components, component).value_or(component);
}
