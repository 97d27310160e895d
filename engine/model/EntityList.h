#pragma once

#include <memory>
#include <vector>

namespace VexoSystemModel_Impl {

// Owns entities in creation order and offers them as a list of plain pointers.
template <class T>
class EntityList {
public:
    const T* add(std::unique_ptr<const T> entity) {
        m_view.push_back(entity.get());
        m_owned.push_back(std::move(entity));
        return m_view.back();
    }
    const std::vector<const T*>& view() const { return m_view; }
    bool empty() const { return m_view.empty(); }
    // Frees the entities, first created first.
    void destroy() {
        for (std::unique_ptr<const T>& entity : m_owned) {
            entity.reset();
        }
        m_owned.clear();
        m_view.clear();
    }

private:
    std::vector<std::unique_ptr<const T>> m_owned;
    std::vector<const T*> m_view;
};

} // namespace VexoSystemModel_Impl
