#pragma once

#include "model/ModelEntities.h"

namespace VexoSystemModel_Impl {

// Frees a model's entities in an order where nothing outlives what it refers to on destruction:
// values built on a domain hand their arrays back to it, so domains go last.
class SystemModelDemolition {
public:
    explicit SystemModelDemolition(ModelEntities& entities) : m_entities(entities) {}
    void demolish();
    bool invariant() const { return true; }

private:
    ModelEntities& m_entities;
};

} // namespace VexoSystemModel_Impl
