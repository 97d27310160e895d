#ifndef ZEL_PEERS_SIGNALMAPPING_H
#define ZEL_PEERS_SIGNALMAPPING_H

#include <map>
#include <optional>
#include <set>
#include <string>

// How the names of a testbed meet the names of a model, read from a mapping
// file of one entry a line ('#' starts a comment):
//   model FILE                 the model, relative to the mapping file
//   harness FILE               the harness, likewise
//   sensor SENSOR VARIABLE     a reading feeds the observed model variable
//   command ID=VALUE COMMAND   a testbed command with that value is the model command
//   component ID COMPONENT     a testbed component is the model component
//   abort LOCATION             a fault into that model location ("EY244.StuckOpen")
//                              calls for an abort of the mission
class SignalMapping {
public:
    // Throws std::runtime_error naming the file and line of a bad entry.
    static SignalMapping read(const std::string& fileName);

    const std::string& model() const { return m_model; }
    const std::string& harness() const { return m_harness; }
    const std::map<std::string, std::string>& sensors() const { return m_sensors; }
    // Keys are "ID=VALUE", the value in the record text form.
    const std::map<std::string, std::string>& commands() const { return m_commands; }

    std::optional<std::string> variableOfSensor(const std::string& sensor) const;
    std::optional<std::string> modelCommand(const std::string& id, const std::string& value) const;
    // The reverse lookups, for writing scenarios in testbed names.
    std::optional<std::string> sensorOfVariable(const std::string& variable) const;
    // "ID=VALUE" of the testbed command that is the model command.
    std::optional<std::string> testbedCommand(const std::string& command) const;
    // Unmapped names pass through, as do the other lookups by model name.
    std::string testbedComponent(const std::string& component) const;
    std::string modelComponent(const std::string& component) const;
    // Model fault locations that call for an abort; none without abort entries.
    const std::set<std::string>& abortLocations() const { return m_abortLocations; }

private:
    void addEntry(const std::string& keyword, const std::string& first, const std::string& second,
                  const std::string& directory);

    std::string m_model;
    std::string m_harness;
    std::map<std::string, std::string> m_sensors;
    std::map<std::string, std::string> m_commands;
    std::map<std::string, std::string> m_components;
    std::set<std::string> m_abortLocations;
};

#endif
