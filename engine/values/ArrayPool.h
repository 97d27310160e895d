#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VexoUtilities {

// Recycles arrays (one entry per component of a model, per element of a domain). The pool
// remembers the length of every array it hands out, so an array that comes back after the model
// was reloaded with another component count is freed instead of being handed to a user that
// expects the new length.
template <class T>
class ArrayPool {
public:
    explicit ArrayPool(std::size_t slots) { m_pooled.reserve(slots); }
    ArrayPool(const ArrayPool&) = delete;
    ArrayPool& operator=(const ArrayPool&) = delete;

    // An array of `length` entries; a fresh one is value-initialised, a recycled one keeps its entries.
    T* get(std::size_t length) {
        while (!m_pooled.empty()) {
            Entry entry = std::move(m_pooled.back());
            m_pooled.pop_back();
            if (entry.second == length) {
                return lend(std::move(entry.first), length);
            }
        }
        return lend(std::unique_ptr<T[]>(new T[length]()), length);
    }

    // Takes the array back; one the pool never handed out has no known length and is freed.
    void put(T* array) {
        std::unique_ptr<T[]> owned(array);
        auto lent = m_lent.find(array);
        if (lent == m_lent.end()) {
            return;
        }
        m_pooled.emplace_back(std::move(owned), lent->second);
        m_lent.erase(lent);
    }

    // Frees the pooled arrays. Arrays still lent out come back with their length known, so a
    // later get of another length frees them instead of handing them out.
    void drain() { m_pooled.clear(); }

    std::size_t capacity() const { return m_pooled.capacity(); }
    std::size_t pooledCount() const { return m_pooled.size(); }

private:
    using Entry = std::pair<std::unique_ptr<T[]>, std::size_t>;

    T* lend(std::unique_ptr<T[]> array, std::size_t length) {
        T* raw = array.release();
        m_lent[raw] = length;
        return raw;
    }

    std::vector<Entry> m_pooled;
    std::unordered_map<const T*, std::size_t> m_lent;
};

} // namespace VexoUtilities
