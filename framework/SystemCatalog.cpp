/*
 * Loads a system's catalogue from SYSTEMCAT_DIR/<name>.xml once and keeps it in the static map
 * myMap_ for later lookups. The constructor walks systemCatalog/systems/system/components. For
 * each component it records the name, the probe cost, and the fault modes of its component type.
 * The type is found by name in componentTypeCatalog, and its modes are reached through each
 * modesRef in modeCatalog. firstChild throws on any missing element, so a catalogue lacking a
 * required part fails to construct and nothing is cached.
 */
#include "SystemCatalog.h"

#include "ZelConfig.h"
#include "ZelException.h"

#include <tinyxml.h>

#include <locale>
#include <regex>
#include <sstream>

namespace Zel {

// Nothing in this file removes an entry, so the pointers handed out stay valid as long as the map
// lives.
std::map<std::string, std::unique_ptr<const SystemCatalog>> SystemCatalog::myMap_;

namespace {

std::string textOf(const TiXmlElement* element) {
    const char* text = element->GetText();
    // An element with no text gives an empty string rather than null.
    return text == nullptr ? std::string() : std::string(text);
}

// The decimal number that starts the text after its blanks, 0 when there is
// none. Only the number is handed to the stream: it would give up on a unit
// such as "3EUR", taking the "E" for the start of an exponent.
double costFrom(const std::string& text) {
    // The match must begin at the start after blanks. For example, "3EUR" matches "3" because the
    // exponent needs digits, "  -2.5e1 kg" gives -25, and "about 3" gives 0.
    static const std::regex number(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)");
    std::smatch match;
    if (!std::regex_search(text, match, number)) {
        return 0;
    }
    std::istringstream stream(match.str());
    // The classic locale makes '.' the decimal point whatever the global locale is.
    stream.imbue(std::locale::classic());
    double cost = 0;
    stream >> cost;
    return cost;
}

} // namespace

const SystemCatalog* SystemCatalog::getInstance(const std::string& systemName) {
    // A repeated name is served from the cache. A failed load throws before emplace, so a later
    // call for that name tries again.
    const auto cached = myMap_.find(systemName);
    if (cached != myMap_.end()) {
        return cached->second.get();
    }
    std::unique_ptr<const SystemCatalog> catalog(new SystemCatalog(systemName));
    return myMap_.emplace(systemName, std::move(catalog)).first->second.get();
}

std::string SystemCatalog::filePath(const std::string& systemName) {
    // The name becomes part of a path: one that could lead out of the catalog
    // directory, or name no file of its own, is refused.
    if (systemName.empty() || systemName.find('/') != std::string::npos || systemName.find("..") != std::string::npos ||
        systemName.find('\0') != std::string::npos) {
        throw ZelException("Invalid system name '" + systemName + "': it must not be empty or hold '/' or '..'.");
    }
    // For example, pump becomes <SYSTEMCAT_DIR>/pump.xml.
    return ZelConfig::getInstance()->get("SYSTEMCAT_DIR") + "/" + systemName + ".xml";
}

SystemCatalog::SystemCatalog(const std::string& systemName) : m_systemName(systemName) {
    const std::string path = filePath(systemName);
    TiXmlDocument document(path);
    if (!document.LoadFile()) {
        throw ZelException(path + ": unable to open system catalog file.");
    }
    const TiXmlElement* root = firstChild(&document, "systemCatalog");
    // Only the first system element is read.
    const TiXmlElement* components = firstChild(firstChild(firstChild(root, "systems"), "system"), "components");
    // NextSiblingElement with no name takes every following element under components as a
    // component.
    for (const TiXmlElement* component = firstChild(components, "component"); component != nullptr;
         component = component->NextSiblingElement()) {
        addComponent(root, component);
    }
}

void SystemCatalog::addComponent(const TiXmlElement* root, const TiXmlElement* component) {
    const std::string name = textOf(firstChild(component, "name"));
    const double cost = costFrom(textOf(firstChild(component, "probeCost")));
    const std::string typeName = textOf(firstChild(component, "componentType"));

    // A repeated component name is kept once in the set. The later cost replaces the earlier one,
    // and the modes are added to the same set.
    m_componentIDs.insert(name);
    m_sensorsAndCosts[name] = cost;
    std::set<std::string>& faultModes = m_faultModes[name];

    const TiXmlElement* types = firstChild(firstChild(root, "componentTypeCatalog"), "componentType");
    // findSiblingByValue returns null for an unknown type name, and addFaultModes then throws
    // through firstChild.
    addFaultModes(root, findSiblingByValue(types, "name", typeName), faultModes);
}

void SystemCatalog::addFaultModes(const TiXmlElement* root, const TiXmlElement* componentType,
                                  std::set<std::string>& faultModes) {
    // The type's first modesRef is looked up before the mode catalog, so a
    // catalog lacking both reports the modesRef.
    const TiXmlElement* firstRef = firstChild(componentType, "modesRef");
    // groups is the first modeGroup; each lookup below searches from there through its later
    // siblings.
    const TiXmlElement* groups = firstChild(firstChild(root, "modeCatalog"), "modeGroup");
    // Every modesRef of the type is followed in turn, and the modes from all of them collect in
    // one set.
    for (const TiXmlElement* ref = firstRef; ref != nullptr; ref = ref->NextSiblingElement("modesRef")) {
        const TiXmlElement* group = findSiblingByValue(groups, "name", textOf(ref));
        if (group == nullptr) {
            throw ZelException("Access error in xml catalog.");
        }
        for (const TiXmlElement* mode = group->FirstChildElement("mode"); mode != nullptr;
             mode = mode->NextSiblingElement("mode")) {
            const char* kind = mode->Attribute("xsi:type");
            // Only modes whose xsi:type is exactly faultMode count; other modes and modes without
            // the attribute are skipped.
            if (kind != nullptr && std::string(kind) == "faultMode") {
                faultModes.insert(textOf(firstChild(mode, "name")));
            }
        }
    }
}

// Accepts a null parent so calls can be chained. Both a null parent and a missing child throw, so
// the result is never null.
const TiXmlElement* SystemCatalog::firstChild(const TiXmlNode* element, const char* name) {
    if (element == nullptr) {
        throw ZelException("Access error in xml catalog.");
    }
    const TiXmlElement* child = element->FirstChildElement(name);
    if (child == nullptr) {
        throw ZelException(std::string("Access error in xml catalog. ") + name + " not found.");
    }
    return child;
}

const TiXmlElement* SystemCatalog::findSiblingByValue(const TiXmlElement* element, const char* childName,
                                                      const std::string& value) {
    // Searches from element itself through its later siblings, comparing the text of each one's
    // first child named childName. An element without that child, or whose child has empty text,
    // never matches.
    for (; element != nullptr; element = element->NextSiblingElement()) {
        const TiXmlElement* child = element->FirstChildElement(childName);
        if (child != nullptr && child->GetText() != nullptr && value == child->GetText()) {
            return element;
        }
    }
    return nullptr;
}

std::string SystemCatalog::getSystemName() const { return m_systemName; }

const std::set<std::string>& SystemCatalog::getComponentIDs() const { return m_componentIDs; }

const std::map<std::string, double>& SystemCatalog::getSensorsAndCosts() const { return m_sensorsAndCosts; }

bool SystemCatalog::isComponentValid(const std::string& componentID) const {
    return m_componentIDs.count(componentID) != 0;
}

// Returns null for an unknown component, so callers can tell it apart from a known component with
// no fault modes.
const std::set<std::string>* SystemCatalog::getFaultModeIDs(const std::string& componentID) const {
    const auto modes = m_faultModes.find(componentID);
    return modes == m_faultModes.end() ? nullptr : &modes->second;
}

bool SystemCatalog::isFaultModeValid(const std::string& componentID, const std::string& modeID) const {
    const std::set<std::string>* modes = getFaultModeIDs(componentID);
    return modes != nullptr && modes->count(modeID) != 0;
}

} // namespace Zel
