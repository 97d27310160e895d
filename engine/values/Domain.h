#pragma once

#include "values/DomainType.h"

namespace VexoValue {

// The range of a variable; named by the name service, owned by the system model.
class Domain {
public:
    Domain() = default;
    Domain(const Domain&) = delete;
    Domain& operator=(const Domain&) = delete;
    virtual ~Domain() = default;

    virtual DomainType getType() const = 0;
    virtual bool invariant() const = 0;
};

} // namespace VexoValue
