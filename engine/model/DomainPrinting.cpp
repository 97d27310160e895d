/*
 * Prints a domain as its registered name and a space, followed by the interval's lower and upper
 * bounds, or the enumeration's elements in braces.
 */
#include "model/DomainPrinting.h"

#include "model/NameService.h"
#include "values/EnumerationDomain.h"
#include "values/IntervalDomain.h"

namespace VexoValue {

std::ostream& operator<<(std::ostream& out, const Domain& domain) {
    out << VexoSystemModel::NameService::getInstance().getName(domain) << ' ';
    // The interval branch ends its own line and returns. An enumeration falls through to the final
    // newline. Any other kind of domain prints only its name before that newline.
    if (const auto* interval = dynamic_cast<const IntervalDomain*>(&domain)) {
        return out << "Lower Bound: " << interval->getInterval().lower << ' '
                   << "Upper Bound: " << interval->getInterval().upper << '\n';
    }
    if (const auto* enumeration = dynamic_cast<const EnumerationDomain*>(&domain)) {
        out << '{' << toString(enumeration->getElements(), false) << '}';
    }
    return out << '\n';
}

} // namespace VexoValue
