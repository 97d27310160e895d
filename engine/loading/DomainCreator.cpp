/*
 * Creates named domains: an interval domain from a non-empty interval, or an enumeration domain
 * from a blank-separated list of element names. The enumeration path validates everything first:
 * distinct names, a non-empty list, an unused domain name, and acceptable qualified element names.
 * It then creates the elements, passes them to the factory as one domain, and names each element
 * and then the domain.
 */
#include "loading/DomainCreator.h"

#include <memory>
#include <set>
#include <stdexcept>

#include "model/NameService.h"
#include "values/EnumerationDomain.h"
#include "values/IntervalDomain.h"
#include "values/StringUtilities.h"
#include "values/Tolerance.h"

namespace VexoLoaders_Impl {

std::vector<std::string> DomainCreator::tokenizeIdentifiers(const std::string& text) {
    std::vector<std::string> tokens;
    std::string::size_type start = 0;
    // Empty pieces are skipped, so "a  b " gives a and b, and empty text gives none. The loop runs
    // with start equal to size so the last token is taken, and stops once start passes size.
    while (start <= text.size()) {
        std::string::size_type end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            tokens.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return tokens;
}

void DomainCreator::checkUnique() const {
    if (names().findDomain(getName(), true, nullptr) != nullptr) {
        throw std::runtime_error("There is already a Domain with name '" + getName() + "'");
    }
}

const VexoValue::IntervalDomain* DomainCreator::createDomain(const VexoUtilities::Interval& interval) {
    checkUnique();
    if (interval.isEmpty(VexoUtilities::TOLERANCE)) {
        throw std::runtime_error("No IntervalDomains with empty Intervals");
    }
    const VexoValue::IntervalDomain* domain = getFactory().createIntervalDomain(interval);
    names().nameDomain(getName(), *domain);
    return domain;
}

const VexoValue::EnumerationDomain* DomainCreator::createDomain(const std::string& valuesText) {
    const std::vector<std::string> elementNames = tokenizeIdentifiers(valuesText);
    std::set<std::string> seen;
    for (const auto& element : elementNames) {
        // Duplicates are refused first; an empty list passes this loop unchanged and is refused
        // just below.
        if (!seen.insert(element).second) {
            throw std::runtime_error(std::string("There are multiple EnumerationDomainElements") + " with name '" +
                                     element + "'");
        }
    }
    if (elementNames.empty()) {
        throw std::runtime_error("EnumerationDomain '" + getName() + "' has no values");
    }
    checkUnique();
    // Every name is checked before anything is built, so a refused one leaves neither the domain
    // in the model nor its earlier elements in the name service.
    for (const auto& element : elementNames) {
        // Each element name is checked in its qualified form, combined with the domain's name by
        // qualify, which is also the form it is registered under.
        names().checkEnumerationDomainElementName(VexoUtilities::qualify(getName(), element));
    }
    std::vector<const VexoValue::EnumerationDomainElement*> ordered;
    VexoValue::ElementSet elements;
    // ordered keeps list order, so element i receives name i below; the ElementSet sorts by
    // ElementOrder instead.
    for (std::size_t i = 0; i < elementNames.size(); ++i) {
        ordered.push_back(new VexoValue::EnumerationDomainElement());
        elements.insert(ordered.back());
    }
    // The domain owns its elements before any of them is named, so a refused
    // name never leaves the name service pointing at a destroyed element.
    const VexoValue::EnumerationDomain* domain = getFactory().createEnumerationDomain(elements);
    for (std::size_t i = 0; i < elementNames.size(); ++i) {
        names().nameEnumerationDomainElement(VexoUtilities::qualify(getName(), elementNames[i]), *ordered[i]);
    }
    names().nameDomain(getName(), *domain);
    return domain;
}

} // namespace VexoLoaders_Impl
