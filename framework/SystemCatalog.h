#ifndef ZEL_SYSTEMCATALOG_H
#define ZEL_SYSTEMCATALOG_H

#include <map>
#include <memory>
#include <set>
#include <string>

class TiXmlElement;
class TiXmlNode;

namespace Zel {

// The components of one monitored system, the probe cost of each and the
// fault modes each can fail in, read once from "<SYSTEMCAT_DIR>/<name>.xml".
// A loaded catalog never changes and lives as long as the process.
class SystemCatalog {
public:
    // The catalog of that system, loaded on its first request. Not locked:
    // the first request for a name must not race with another request.
    static const SystemCatalog* getInstance(const std::string& systemName);

    std::string getSystemName() const;
    const std::set<std::string>& getComponentIDs() const;
    const std::map<std::string, double>& getSensorsAndCosts() const;
    bool isComponentValid(const std::string& componentID) const;
    // Null for a component that is not in the catalog.
    const std::set<std::string>* getFaultModeIDs(const std::string& componentID) const;
    bool isFaultModeValid(const std::string& componentID, const std::string& modeID) const;

    // The first child element of element (an element or the document) with that tag; throws when
    // element is null or has no such child.
    static const TiXmlElement* firstChild(const TiXmlNode* element, const char* name);
    // The first of element and its following sibling elements whose child
    // childName holds the text value; null when none does.
    static const TiXmlElement* findSiblingByValue(const TiXmlElement* element, const char* childName,
                                                  const std::string& value);

    SystemCatalog(const SystemCatalog&) = delete;
    SystemCatalog& operator=(const SystemCatalog&) = delete;

private:
    explicit SystemCatalog(const std::string& systemName);

    static std::string filePath(const std::string& systemName);
    void addComponent(const TiXmlElement* root, const TiXmlElement* component);
    void addFaultModes(const TiXmlElement* root, const TiXmlElement* componentType, std::set<std::string>& faultModes);

    static std::map<std::string, std::unique_ptr<const SystemCatalog>> myMap_;

    std::string m_systemName;
    std::set<std::string> m_componentIDs;
    std::map<std::string, double> m_sensorsAndCosts;
    std::map<std::string, std::set<std::string>> m_faultModes;
};

} // namespace Zel

#endif
