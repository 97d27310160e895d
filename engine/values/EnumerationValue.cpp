/*
 * Keeps an enumeration value as a pool array of element pointers with one entry per domain
 * element, where each non-null entry is a still-possible element. Every constructor takes an array
 * from the domain's pool and the destructor hands it back, so a value must not outlive its domain.
 * The narrowing calls and assignments end in setEnumerationValue or write entries directly, and
 * they leave a non-settable value unchanged. Comparisons and change tests treat arrays as sets and
 * ignore positions.
 */
#include "values/EnumerationValue.h"

#include <algorithm>

#include "model/NameService.h"

namespace VexoValue {

// The pool array holds leftovers, so fillFromDomain overwrites its entries with every domain
// element; because the count equals the set size, this fills the array completely.
EnumerationValue::EnumerationValue(const EnumerationDomain& domain, bool settable)
    : Value(ENUMERATION, settable), m_domain(&domain), m_elements(domain.getElementArray()) {
    fillFromDomain();
}

// Clears every entry, then copies the set's elements to the front in set order, at most one per
// domain entry; e.g. a domain of three and the set {b} give [b, null, null].
EnumerationValue::EnumerationValue(const EnumerationDomain& domain, const ElementSet& elements, bool settable)
    : Value(ENUMERATION, settable), m_domain(&domain), m_elements(domain.getElementArray()) {
    std::fill(m_elements, m_elements + domain.getElementCount(), nullptr);
    std::copy_n(elements.begin(), std::min(elements.size(), domain.getElementCount()), m_elements);
}

// Takes a fresh array from the shared domain pool and copies all entries, so the copy never shares
// storage with other.
EnumerationValue::EnumerationValue(const EnumerationValue& other)
    : Value(other), m_domain(other.m_domain), m_elements(other.m_domain->getElementArray()) {
    std::copy_n(other.m_elements, m_domain->getElementCount(), m_elements);
}

// Returns the array to the domain's pool, which needs the domain to still be alive.
EnumerationValue::~EnumerationValue() { m_domain->putElementArray(m_elements); }

void EnumerationValue::fillFromDomain() const {
    std::copy(m_domain->getElements().begin(), m_domain->getElements().end(), m_elements);
}

// A linear search over count entries; a null element matches any empty entry.
bool EnumerationValue::arrayContains(ElementArray array, std::size_t count, const EnumerationDomainElement* element) {
    return std::find(array, array + count, element) != array + count;
}

bool EnumerationValue::containsElement(const EnumerationDomainElement* element) const {
    // Null is rejected first, because arrayContains would otherwise match an empty entry.
    return element != nullptr && arrayContains(m_elements, m_domain->getElementCount(), element);
}

Value* EnumerationValue::clone() const { return new EnumerationValue(*this); }

// Only another enumeration value with the same settability over the same domain object is copied
// in; any mismatch leaves this value untouched and returns false.
bool EnumerationValue::becomeCloneOf(const Value& other) const {
    if (other.getType() != ENUMERATION || other.isSettable() != isSettable()) {
        return false;
    }
    const EnumerationValue& theirs = static_cast<const EnumerationValue&>(other);
    if (theirs.m_domain != m_domain) {
        return false;
    }
    std::copy_n(theirs.m_elements, m_domain->getElementCount(), m_elements);
    startAsCopy();
    return true;
}

// A constant value keeps its set; a settable value goes back to the full domain and drops its
// justification.
void EnumerationValue::initialize() const {
    if (!isSettable()) {
        return;
    }
    fillFromDomain();
    clearJustification();
}

// Equal only when both sets hold a single element and it is the same one; two identical sets of
// two elements are not equal under this test.
bool EnumerationValue::equalsOperator(const Value& other) const {
    const EnumerationValue& theirs = static_cast<const EnumerationValue&>(other);
    return valueCount() == 1 && theirs.valueCount() == 1 && anElement() == theirs.anElement();
}

// Not-equal means the sets share no element, checked entry by entry through
// theirs.containsElement; e.g. {a, b} and {b} are neither equal nor not-equal.
bool EnumerationValue::notEqualsOperator(const Value& other) const {
    const EnumerationValue& theirs = static_cast<const EnumerationValue&>(other);
    const std::size_t count = m_domain->getElementCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (theirs.containsElement(m_elements[i])) {
            return false;
        }
    }
    return true;
}

// Other must be an enumeration value; settability and change detection are left to
// setEnumerationValue.
const Value& EnumerationValue::assignmentOperator(const Value& other) const {
    setEnumerationValue(static_cast<const EnumerationValue&>(other).m_elements);
    return *this;
}

// Each present element is followed by a blank, so {a, b} prints as "[a b ]", using the names as
// the name service returns them.
void EnumerationValue::print(std::ostream& out) const {
    const VexoSystemModel::NameService& names = VexoSystemModel::NameService::getInstance();
    out << "[";
    const std::size_t count = m_domain->getElementCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_elements[i] != nullptr) {
            out << names.getName(*m_elements[i]) << " ";
        }
    }
    out << "]";
}

bool EnumerationValue::invariant() const {
    return Value::invariant() && getType() == ENUMERATION && m_domain != nullptr && m_elements != nullptr;
}

// Passing the value's own array, or having a zero-size domain, does nothing.
void EnumerationValue::setEnumerationValue(ElementArray elements) const {
    const std::size_t count = m_domain->getElementCount();
    if (!isSettable() || elements == m_elements || count == 0) {
        return;
    }
    // The loop tests set equality in both directions and stops at the first difference, so a mere
    // reordering of the same elements is not a change.
    bool differs = false;
    for (std::size_t i = 0; i < count && !differs; ++i) {
        differs = (elements[i] != nullptr && !containsElement(elements[i])) ||
                  (m_elements[i] != nullptr && !arrayContains(elements, count, m_elements[i]));
    }
    // Only a real change overwrites the array and calls markChanged.
    if (differs) {
        std::copy_n(elements, count, m_elements);
        markChanged();
    }
}

// Builds the kept set in a scratch pool array and applies it through setEnumerationValue, so a
// change is marked only if an element was dropped, then returns the scratch array. A non-settable
// value is left as is and only reports whether it is non-empty. E.g. {a, b, c} narrowed by [c,
// null, a] becomes {a, c}.
bool EnumerationValue::intersectValue(ElementArray elements) const {
    if (isSettable()) {
        const std::size_t count = m_domain->getElementCount();
        ElementArray kept = m_domain->getElementArray();
        for (std::size_t i = 0; i < count; ++i) {
            const bool keep = m_elements[i] != nullptr && arrayContains(elements, count, m_elements[i]);
            kept[i] = keep ? m_elements[i] : nullptr;
        }
        setEnumerationValue(kept);
        m_domain->putElementArray(kept);
    }
    return !isEmpty();
}

// Builds an ordered set, so the result iterates in element creation order whatever the array
// positions.
ElementSet EnumerationValue::getElementSet() const {
    ElementSet elements;
    const std::size_t count = m_domain->getElementCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_elements[i] != nullptr) {
            elements.insert(m_elements[i]);
        }
    }
    return elements;
}

// The size of the set is the entry count minus the empty entries; e.g. [a, null, c] gives 2.
std::size_t EnumerationValue::valueCount() const {
    const std::size_t count = m_domain->getElementCount();
    return count - static_cast<std::size_t>(std::count(m_elements, m_elements + count, nullptr));
}

// Gives the first non-null entry in array order, or null for an empty set; for a single-element
// set it is that element.
const EnumerationDomainElement* EnumerationValue::anElement() const {
    const std::size_t count = m_domain->getElementCount();
    const ElementArray found = std::find_if(m_elements, m_elements + count,
                                            [](const EnumerationDomainElement* element) { return element != nullptr; });
    return found == m_elements + count ? nullptr : *found;
}

// Keeps each present element found in a or in b, which narrows the set to the union of the two
// arrays, with the same scratch-array and settability handling as intersectValue.
bool EnumerationValue::addValue(ElementArray a, ElementArray b) const {
    if (isSettable()) {
        const std::size_t count = m_domain->getElementCount();
        ElementArray kept = m_domain->getElementArray();
        for (std::size_t i = 0; i < count; ++i) {
            const EnumerationDomainElement* element = m_elements[i];
            const bool keep =
                element != nullptr && (arrayContains(a, count, element) || arrayContains(b, count, element));
            kept[i] = keep ? element : nullptr;
        }
        setEnumerationValue(kept);
        m_domain->putElementArray(kept);
    }
    return !isEmpty();
}

// When other holds exactly one element, removes that element from a settable value; any other size
// of other leaves the set unchanged. Returns false if the set is empty afterwards.
bool EnumerationValue::unassignmentOperator(const EnumerationValue& other) const {
    if (isSettable() && other.valueCount() == 1) {
        const EnumerationDomainElement* single = other.anElement();
        const std::size_t count = m_domain->getElementCount();
        for (std::size_t i = 0; i < count; ++i) {
            if (m_elements[i] == single) {
                m_elements[i] = nullptr;
                markChanged();
            }
        }
    }
    return !isEmpty();
}

// Returns this value whether or not it changed, so a constant keeps its set without an error.
const EnumerationValue& EnumerationValue::operator=(const EnumerationValue& other) const {
    if (isSettable()) {
        setEnumerationValue(other.m_elements);
    }
    return *this;
}

} // namespace VexoValue
