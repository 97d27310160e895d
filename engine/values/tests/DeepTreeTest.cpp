/*
 * Runs entailment, propagation, cloning, counting and printing on a tree more than twenty thousand
 * nodes deep. The fixture builds x := -(...-(y)...) under p => ... and binds all three variables.
 * Each test then drives that one tree through the fixture's bindings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "model/Bindings.h"
#include "model/NameService.h"
#include "model/Variable.h"
#include "values/BooleanValue.h"
#include "values/ConstantOperandNode.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"
#include "values/VariableOperandNode.h"

using namespace VexoExpressionTreeNodes;
using namespace VexoExpressionTreeNodes_Impl;
using VexoSystemModel::Variable;

namespace {

constexpr int DEPTH = 20000;

// x := -(-( ... -(y) ... )) with DEPTH negations, under "p => ...": the premise, the
// assignment's right side and the unary chain each take their own path through propagation.
class DeepTreeTest : public ::testing::Test {
protected:
    DeepTreeTest()
        : x(VexoValue::REAL, nullptr, nullptr, false), y(VexoValue::REAL, nullptr, nullptr, false),
          p(VexoValue::BOOLEAN, nullptr, nullptr, false) {
        ExpressionNode* negations = new VariableOperandNode(y);
        for (int level = 0; level < DEPTH; ++level) {
            // Each level wraps the chain built so far, so y ends up innermost; with an even DEPTH
            // the negations cancel and x must equal y.
            negations = new OperatorNode(UNARY_MINUS, negations, nullptr, false);
        }
        // The final true makes the equality assignment-only, so only x is narrowed.
        auto* assignment = new OperatorNode(EQUAL, new VariableOperandNode(x), negations, true);
        root.reset(new OperatorNode(IFTHEN, new VariableOperandNode(p), assignment, false));
        for (const Variable* variable : {&x, &y, &p}) {
            bindings.add(*variable);
        }
        bindings.mapExpressionNodes(*root);
    }
    ~DeepTreeTest() override {
        bindings.unmapExpressionNodes(*root);
        // The name service instance is destroyed so that no names carry over into the next test.
        VexoSystemModel::NameService::destroy();
    }

    // As a constraint does: the whole tree is asserted true before its operands narrow.
    PropagationResult propagateAsserted() const {
        const auto& asserted = static_cast<const VexoValue::BooleanValue&>(*bindings.get(*root));
        // Stating the root true first is what lets a true premise impose the assignment.
        if (!asserted.intersectValue(VexoUtilities::B3_TRUE)) {
            return {false, false};
        }
        return root->propagate(bindings);
    }

    const VexoValue::RealValue& real(const Variable& variable) const {
        return static_cast<const VexoValue::RealValue&>(*bindings.get(variable));
    }

    Variable x;
    Variable y;
    Variable p;
    VexoSystemModel::Bindings bindings;
    std::unique_ptr<ExpressionNode> root;
};

TEST_F(DeepTreeTest, ImplicationOverDeepAssignmentPropagatesAndEvaluates) {
    bindings.set(p, VexoValue::BooleanValue(true, true));
    bindings.set(y, VexoValue::RealValue(3.0, nullptr, true));
    EXPECT_FALSE(root->entailed(bindings));
    const PropagationResult first = propagateAsserted();
    EXPECT_TRUE(first.first);
    EXPECT_TRUE(first.second);
    EXPECT_TRUE(real(x).isKnown());
    // The twenty thousand negations cancel out, so x takes y's value of 3.
    EXPECT_DOUBLE_EQ(real(x).getMagnitude(), 3.0);
    EXPECT_TRUE(root->entailed(bindings));

    bindings.set(x, VexoValue::RealValue(4.0, nullptr, true));
    // Overwriting x with 4 breaks x = y under a true premise, so both the verdict and the next
    // propagation report the contradiction.
    EXPECT_TRUE(root->violated(bindings));
    EXPECT_FALSE(propagateAsserted().first);
}

TEST_F(DeepTreeTest, DeepTreeCopiesPrintsAndCounts) {
    const std::unique_ptr<ExpressionNode> copy(root->clone());
    // Node count: DEPTH negations plus y, x, the assignment, p and the implication.
    EXPECT_EQ(copy->size(), static_cast<std::size_t>(DEPTH + 5));
    const std::string printed = copy->toString(true);
    EXPECT_EQ(printed, root->toString(true));
    // "(NOT FOUND)=>((NOT FOUND)=(-(-(...(NOT FOUND)...))))": the names are unknown to the name service.
    EXPECT_EQ(printed.size(), 38 + static_cast<std::size_t>(DEPTH) * 3);
    EXPECT_EQ(printed.substr(0, 22), "(NOT FOUND)=>((NOT FOU");
    std::ostringstream streamed;
    copy->print(streamed);
    EXPECT_EQ(streamed.str().size(), printed.size());
}

} // namespace
