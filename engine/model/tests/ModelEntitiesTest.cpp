#include <gtest/gtest.h>

#include <memory>

#include "model/Location.h"
#include "model/ModelEntities.h"
#include "values/ConstantOperandNode.h"
#include "values/EnumerationDomain.h"
#include "values/EnumerationValue.h"

namespace {

using namespace VexoSystemModel;

const VexoExpressionTreeNodes::ExpressionNode* truth() {
    return new VexoExpressionTreeNodes::ConstantOperandNode(true);
}

// Every list holds something, including a transition whose reset value is built on a domain of the
// same entities: clearing has to free it before the domain it hands its array back to.
TEST(ModelEntitiesTest, ClearEmptiesEveryListAndFreesTheEntities) {
    VexoSystemModel_Impl::ModelEntities entities;
    const auto* domain = static_cast<const VexoValue::EnumerationDomain*>(
        entities.domains.add(std::make_unique<const VexoValue::EnumerationDomain>(VexoValue::ElementSet{})));
    entities.commands.add(std::make_unique<const Command>());
    const Component* pump = entities.components.add(std::make_unique<const Component>(0, nullptr));
    const Variable* mode =
        entities.variables.add(std::make_unique<const Variable>(VexoValue::ENUMERATION, domain, nullptr, false));
    Location on(*pump);
    Transition::ResetMap resets{{mode, new VexoValue::EnumerationValue(*domain, true)}};
    entities.transitions.add(std::make_unique<const Transition>(on, on, 0.5, resets, nullptr));
    entities.persistentConstraints.add(std::make_unique<const Constraint>(truth(), nullptr, false));
    entities.locationConstraints[&on].add(std::make_unique<const Constraint>(truth(), &on, false));
    ASSERT_FALSE(entities.empty());

    entities.clear();

    EXPECT_TRUE(entities.empty());
    EXPECT_TRUE(entities.domains.view().empty());
    EXPECT_TRUE(entities.locationConstraints.empty());
}

} // namespace
