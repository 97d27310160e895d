#pragma once

#include <cstddef>

#include "values/EnumerationDomain.h"
#include "values/Value.h"

namespace VexoValue {

// A set of still-possible elements, stored as an element array from the domain's pool.
// Positions carry no meaning: the set is the non-null entries.
class EnumerationValue : public Value {
public:
    using ElementArray = EnumerationDomain::ElementArray;

    // All elements of the domain.
    EnumerationValue(const EnumerationDomain& domain, bool settable);
    EnumerationValue(const EnumerationDomain& domain, const ElementSet& elements, bool settable);
    EnumerationValue(const EnumerationValue& other);
    ~EnumerationValue() override;

    Value* clone() const override;
    bool becomeCloneOf(const Value& other) const override;
    void initialize() const override;
    bool equalsOperator(const Value& other) const override;
    bool notEqualsOperator(const Value& other) const override;
    const Value& assignmentOperator(const Value& other) const override;
    void print(std::ostream& out) const override;
    bool invariant() const override;

    virtual void setEnumerationValue(ElementArray elements) const;
    // Narrows the set to the non-null entries of the array; false when the set became empty.
    virtual bool intersectValue(ElementArray elements) const;

    const EnumerationDomain& getDomain() const { return *m_domain; }
    ElementArray getElements() const { return m_elements; }
    ElementSet getElementSet() const;
    bool containsElement(const EnumerationDomainElement* element) const;
    std::size_t valueCount() const;
    const EnumerationDomainElement* anElement() const;
    bool addValue(ElementArray a, ElementArray b) const;
    bool unassignmentOperator(const EnumerationValue& other) const;

    using Value::operator=;
    bool operator==(const EnumerationValue& other) const { return equalsOperator(other); }
    bool operator!=(const EnumerationValue& other) const { return notEqualsOperator(other); }
    const EnumerationValue& operator=(const EnumerationValue& other) const;

private:
    static bool arrayContains(ElementArray array, std::size_t count, const EnumerationDomainElement* element);
    bool isEmpty() const { return anElement() == nullptr; }
    void fillFromDomain() const;

    const EnumerationDomain* m_domain;
    ElementArray m_elements;
};

} // namespace VexoValue
