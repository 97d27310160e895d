#pragma once

#include <ostream>
#include <set>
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
    // Declarations go inside the element of the component their name belongs to, and a
    // component inside the one its name or its container names. A constraint may only use what
    // is declared before it, so components come after those they refer to; components that
    // refer to each other cannot be written nested (std::runtime_error).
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
    const VexoSystemModel::Component* parent(const VexoSystemModel::Component& component) const;
    std::vector<const VexoSystemModel::Component*> children(const VexoSystemModel::Component* parent) const;
    std::set<const VexoSystemModel::Component*> references(const VexoSystemModel::Component& component) const;
    static std::string asciiLine(const Declaration& declaration);
    static std::string xmlElement(const Declaration& declaration, const std::string& name);

    const VexoSystemModel::SystemModel& m_model;
};

} // namespace VexoWriters
