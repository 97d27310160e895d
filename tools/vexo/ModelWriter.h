#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace VexoSystemModel {
class Component;
class Location;
class SystemModel;
class Transition;
} // namespace VexoSystemModel

namespace VexoWriters {

// Writes a loaded model as an ASCII model file or as an XML model document.
class ModelWriter {
public:
    explicit ModelWriter(const VexoSystemModel::SystemModel& model) : m_model(model) {}

    void writeAscii(std::ostream& out) const;
    void writeFlatXml(std::ostream& out) const;
    // Declarations go inside the element of the component their name belongs to, so a
    // constraint may only use what earlier components declare.
    void writeNestedXml(std::ostream& out) const;

private:
    struct Declaration {
        std::string kind;
        std::string name;
        std::vector<std::pair<std::string, std::string>> fields;
    };

    std::vector<Declaration> declarations() const;
    void addDomains(std::vector<Declaration>& out) const;
    void addConstants(std::vector<Declaration>& out) const;
    void addVariables(std::vector<Declaration>& out) const;
    void writeNestedComponent(std::ostream& out, const VexoSystemModel::Component& component,
                              const std::vector<Declaration>& all, const std::string& indent) const;
    void writeNestedLocation(std::ostream& out, const VexoSystemModel::Location& location,
                             const std::string& indent) const;
    std::vector<const VexoSystemModel::Transition*> declaredTransitions() const;
    static std::string asciiLine(const Declaration& declaration);
    static std::string xmlElement(const Declaration& declaration, const std::string& name);

    const VexoSystemModel::SystemModel& m_model;
};

} // namespace VexoWriters
