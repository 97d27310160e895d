#pragma once

#include <vector>

#include "loading/ModelEntityCreator.h"
#include "values/Interval.h"

namespace VexoValue {
class EnumerationDomain;
class IntervalDomain;
} // namespace VexoValue

namespace VexoLoaders_Impl {

class DomainCreator : public ModelEntityCreator {
public:
    DomainCreator(const std::string& name, VexoSystemModel::SystemModel& model) : ModelEntityCreator(name, model) {}

    const VexoValue::IntervalDomain* createDomain(const VexoUtilities::Interval& interval);
    // The element names are separated by single blanks; other white space belongs to a name.
    const VexoValue::EnumerationDomain* createDomain(const std::string& valuesText);

    static std::vector<std::string> tokenizeIdentifiers(const std::string& text);

private:
    void checkUnique() const;
};

} // namespace VexoLoaders_Impl
