#ifndef ORACLES_ZELVEXOTRANSLATOR_H
#define ORACLES_ZELVEXOTRANSLATOR_H

#include <map>
#include <set>
#include <string>

#include <zel/CommandSet.h>
#include <zel/FaultSet.h>

// Converts between the framework's testbed commands and faults and the
// command and location names of the testbed's recovery model.
class ZelVexoTranslator {
public:
    ZelVexoTranslator();

    std::set<std::string> convertToVexo(const Zel::FaultSet& faults) const;
    std::set<std::string> convertToVexo(const Zel::CommandSet& commands) const;
    Zel::CommandSet convertToZel(const std::set<std::string>& names) const;

    const std::map<std::string, std::string>& getZelToVexo() const { return zelToVexo; }
    const std::map<std::string, std::string>& getVexoToZel() const { return vexoToZel; }

private:
    void constructDataMaps();

    // Key: command identifier "." "true"/"false"; value: the model's name.
    std::map<std::string, std::string> zelToVexo;
    // The inverse; of two commands with one model name the smaller key wins.
    std::map<std::string, std::string> vexoToZel;
};

#endif
