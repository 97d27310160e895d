#ifndef ZEL_OWNEDVALUEMAP_H
#define ZEL_OWNEDVALUEMAP_H

#include "Value.h"

#include <memory>
#include <utility>

namespace Zel {

typedef std::pair<std::string, std::unique_ptr<const Value>> NamedValue;

// A name-to-value map that frees its values unless they are released, so a
// reader that stops half-way through a record leaks nothing.
class OwnedValueMap {
public:
    OwnedValueMap() = default;
    OwnedValueMap(OwnedValueMap&& other) noexcept;
    OwnedValueMap& operator=(OwnedValueMap&& other) noexcept;
    OwnedValueMap(const OwnedValueMap&) = delete;
    OwnedValueMap& operator=(const OwnedValueMap&) = delete;
    ~OwnedValueMap();

    // A name already present keeps its first value.
    void insert(NamedValue&& item);
    // Hands the map and its values over to the caller.
    ValueMap release();

private:
    void clear();

    ValueMap m_values;
};

} // namespace Zel

#endif
