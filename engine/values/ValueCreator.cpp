/*
 * Parses user text into a newly allocated, settable value of one of four kinds. Each creator
 * throws std::runtime_error quoting the text when it cannot be read. createValue picks the creator
 * by the domain type and casts the generic domain to the kind that creator needs, so the caller
 * must pass a domain that matches the type.
 */
#include "values/ValueCreator.h"

#include <stdexcept>

#include "model/NameService.h"
#include "values/BooleanValue.h"
#include "values/EnumerationValue.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"
#include "values/StringUtilities.h"

namespace VexoValue {

BooleanValue* ValueCreator::createBooleanValue(const std::string& text) {
    if (VexoUtilities::isTrue(text.c_str())) {
        return new BooleanValue(true, true);
    }
    if (VexoUtilities::isFalse(text.c_str())) {
        return new BooleanValue(false, true);
    }
    throw std::runtime_error("Invalid Boolean Value String: '" + text + "'");
}

RealValue* ValueCreator::createRealValue(const std::string& text, const IntervalDomain* domain) {
    const std::pair<bool, double> parsed = VexoUtilities::parseRealString(text);
    if (!parsed.first) {
        throw std::runtime_error("Invalid Real Value String: '" + text + "'");
    }
    return new RealValue(parsed.second, domain, true);
}

IntervalValue* ValueCreator::createIntervalValue(const std::string& text, const IntervalDomain* domain) {
    // Text that reads as a single real is tried first and becomes a point interval, so "2.5" gives
    // [2.5, 2.5]; only text that is not a real reaches the interval parser.
    const std::pair<bool, double> real = VexoUtilities::parseRealString(text);
    if (real.first) {
        return new IntervalValue(VexoUtilities::Interval(real.second, real.second), domain, true);
    }
    const std::pair<VexoUtilities::Interval, bool> interval = VexoUtilities::parseIntervalString(text);
    if (!interval.second) {
        throw std::runtime_error("Invalid Interval Value String: '" + text + "'");
    }
    return new IntervalValue(interval.first, domain, true);
}

EnumerationValue* ValueCreator::createEnumerationValue(const std::string& text, const EnumerationDomain& domain) {
    const VexoSystemModel::NameService& names = VexoSystemModel::NameService::getInstance();
    const std::string& domainName = names.getName(domain);
    // The element is found by its qualified name, built from the domain's registered name and the
    // text, so the text must be the element's bare name within this domain.
    const EnumerationDomainElement* element =
        names.lookupEnumerationDomainElement(VexoUtilities::qualify(domainName, text));
    if (element == nullptr) {
        throw std::runtime_error("'" + text + "' is not in enumeration domain '" + domainName + "'");
    }
    // The new value holds exactly the one named element.
    return new EnumerationValue(domain, ElementSet{element}, true);
}

Value* ValueCreator::createValue(const std::string& text, DomainType type, const Domain* domain) {
    switch (type) {
    case BOOLEAN:
        return createBooleanValue(text);
    case ENUMERATION:
        // The domain is dereferenced here, so an enumeration needs a non-null domain; the numeric
        // creators pass the pointer on unchanged.
        return createEnumerationValue(text, static_cast<const EnumerationDomain&>(*domain));
    case REAL:
        return createRealValue(text, static_cast<const IntervalDomain*>(domain));
    case INTERVAL:
        return createIntervalValue(text, static_cast<const IntervalDomain*>(domain));
    }
    return nullptr;
}

} // namespace VexoValue
