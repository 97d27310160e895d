#pragma once

#include <cstddef>
#include <map>

namespace VexoValue {
class Value;
}

namespace VexoSystemModel {
class Variable;
}

namespace VexoFilters {

// The values that the transitions fired during one step assign to variables. The values belong to
// the transitions. The first assignment to a variable wins, so there is no way to overwrite an entry.
class ResetMap {
public:
    using Map = std::map<const VexoSystemModel::Variable*, const VexoValue::Value*>;
    using const_iterator = Map::const_iterator;

    // False, keeping the earlier entry, when the variable already has one.
    bool insert(const VexoSystemModel::Variable* variable, const VexoValue::Value* value) {
        return m_entries.emplace(variable, value).second;
    }
    // Adds every entry not yet present, such as a transition's reset assignments.
    void insert(const Map& entries) { m_entries.insert(entries.begin(), entries.end()); }
    void insert(const ResetMap& other) { insert(other.m_entries); }

    // Null when the variable has no reset value.
    const VexoValue::Value* getValue(const VexoSystemModel::Variable& variable) const {
        auto found = m_entries.find(&variable);
        return found == m_entries.end() ? nullptr : found->second;
    }
    bool contains(const VexoSystemModel::Variable& variable) const { return m_entries.count(&variable) != 0; }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    const Map& entries() const { return m_entries; }

    bool invariant() const {
        for (const auto& entry : m_entries) {
            if (entry.first == nullptr || entry.second == nullptr) {
                return false;
            }
        }
        return true;
    }

private:
    Map m_entries;
};

} // namespace VexoFilters
