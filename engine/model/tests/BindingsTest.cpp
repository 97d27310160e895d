/*
 * Tests how the model's bindings hold values: the working values of expression nodes, variable and
 * command values, and what removing a constraint discards. Each test builds entities through the
 * fixture's factory and reads them back from bindings().
 */
#include "model/Command.h"
#include "model/Constraint.h"
#include "model/Variable.h"
#include "testing/ModelFixture.h"
#include "values/BooleanValue.h"
#include "values/CommandOperandNode.h"
#include "values/EnumerationDomain.h"
#include "values/EnumerationValue.h"

using namespace VexoSystemModel;

namespace {

class BindingsTest : public ModelFixture {
protected:
    // One three-element domain is made on the first call and shared by every enumeration variable
    // in the test, so each enumeration value has three values.
    const Variable& enumeration(const std::string& name) {
        if (mode == nullptr) {
            mode = factory->createEnumerationDomain(3u);
        }
        return named(*factory->createEnumerationVariable(false, *mode), name);
    }
    const Variable& boolean(const std::string& name) { return named(*factory->createBooleanVariable(false), name); }

    const VexoValue::EnumerationDomain* mode = nullptr;
};

TEST_F(BindingsTest, WorkingValueFollowsTheOperatorAndItsOperands) {
    const Variable& a = real("a");
    const Variable& b = real("b");
    const Variable& i = interval("i");
    const Variable& e = enumeration("e");
    const Variable& f = enumeration("f");
    const Variable& p = boolean("p");
    // NONE marks a tree for which the bindings hold no working value.
    const int NONE = -1;
    struct Case {
        const char* text;
        Node* tree;
        int kind;
    };
    // The result type follows the operands: real with real gives REAL, any interval operand gives
    // INTERVAL, any enumeration operand gives ENUMERATION (even e * a), and comparisons and NOT
    // give BOOLEAN.
    Case cases[] = {
        {"a + b", op(Code::PLUS, v(a), v(b)), VexoValue::REAL},
        {"a * i", op(Code::MULTIPLY, v(a), v(i)), VexoValue::INTERVAL},
        {"a - 1", op(Code::MINUS, v(a), c(1)), VexoValue::REAL},
        {"e + f", op(Code::PLUS, v(e), v(f)), VexoValue::ENUMERATION},
        {"(e + f) - e", op(Code::MINUS, op(Code::PLUS, v(e), v(f)), v(e)), VexoValue::ENUMERATION},
        {"e * a", op(Code::MULTIPLY, v(e), v(a)), VexoValue::ENUMERATION},
        {"(a + b) / i", op(Code::DIVIDE, op(Code::PLUS, v(a), v(b)), v(i)), VexoValue::INTERVAL},
        {"-p", op(Code::UNARY_MINUS, v(p)), NONE},
        {"-i", op(Code::UNARY_MINUS, v(i)), VexoValue::INTERVAL},
        {"sin(a)", op(Code::SIN, v(a)), VexoValue::REAL},
        {"a < i", op(Code::LT, v(a), v(i)), VexoValue::BOOLEAN},
        {"!p", op(Code::NOT, v(p)), VexoValue::BOOLEAN},
    };
    for (Case& c : cases) {
        // No location and not a guard, so the model files it as a persistent constraint and keeps
        // it alive.
        const Constraint* constraint = factory->createConstraint(c.tree, false, nullptr, false);
        const VexoValue::Value* value = bindings().get(*constraint->getExpression());
        if (c.kind == NONE) {
            EXPECT_EQ(value, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(value, nullptr) << c.text;
        EXPECT_EQ(value->getType(), c.kind) << c.text;
        EXPECT_TRUE(value->isSettable()) << c.text;
        // Working values are built without a domain, even when a variable under them has one.
        if (const auto* numeric = dynamic_cast<const VexoValue::NumericValue*>(value)) {
            EXPECT_EQ(numeric->getDomain(), nullptr) << c.text;
        }
        if (c.kind == VexoValue::ENUMERATION) {
            // Three, because every enumeration operand here uses the shared three-element domain.
            EXPECT_EQ(static_cast<const VexoValue::EnumerationValue*>(value)->valueCount(), 3u) << c.text;
        }
    }
}

TEST_F(BindingsTest, VariableValuesStartWithoutKnowledgeOrDomain) {
    const VexoValue::IntervalDomain* range = factory->createIntervalDomain(VexoUtilities::Interval(0, 10));
    const Variable* x = factory->createRealVariable(false, range);
    const Variable& e = enumeration("e");
    // 20 lies outside the domain [0, 10], yet the lower bound reads 20, so the variable's value is
    // not limited by its domain.
    setReal(*x, 20);
    EXPECT_TRUE(static_cast<const VexoValue::RealValue*>(bindings().get(*x))->isKnown());
    EXPECT_DOUBLE_EQ(intervalOf(*x).lower, 20);
    EXPECT_EQ(static_cast<const VexoValue::EnumerationValue*>(bindings().get(e))->valueCount(), 3u);

    const Command* start = factory->createCommand();
    const VexoValue::BooleanValue* command = bindings().get(*start);
    ASSERT_NE(command, nullptr);
    // A command's value starts unknown until it is set.
    EXPECT_TRUE(command->getBooleanValue().isUnknown());
    bindings().set(*start, true);
    EXPECT_TRUE(command->getBooleanValue().isTrue());

    // initialize returns the value to unknown.
    bindings().initialize(*x);
    EXPECT_FALSE(static_cast<const VexoValue::RealValue*>(bindings().get(*x))->isKnown());
}

TEST_F(BindingsTest, CommandOperandsReadTheCommandValue) {
    const Command* start = factory->createCommand();
    const Variable& p = boolean("p");
    const Constraint* rule = factory->createConstraint(
        op(Code::IFTHEN, new VexoExpressionTreeNodes::CommandOperandNode(*start), v(p)), false, nullptr, false);
    // Creating the constraint registers it with the command it reads.
    EXPECT_TRUE(start->getConstraints().count(rule));
    const auto& root = static_cast<const VexoExpressionTreeNodes::OperatorNode&>(*rule->getExpression());
    // The operand node and the command share one value object, so setting the command is seen
    // through the tree.
    EXPECT_EQ(bindings().get(*root.getLeftChild()), bindings().get(*start));
    bindings().set(*start, true);
    bindings().set(p, VexoValue::BooleanValue(false, true));
    // With start true and p false, the implication is false; with p true it holds.
    EXPECT_FALSE(rule->isTrue(bindings()));
    bindings().set(p, VexoValue::BooleanValue(true, true));
    EXPECT_TRUE(rule->isTrue(bindings()));
}

TEST_F(BindingsTest, RemovingAConstraintDropsItsWorkingValues) {
    const Variable& a = real("a");
    const Constraint* constraint =
        factory->createConstraint(op(Code::EQUAL, op(Code::PLUS, v(a), c(1)), c(3)), false, nullptr, false);
    const auto& root = static_cast<const VexoExpressionTreeNodes::OperatorNode&>(*constraint->getExpression());
    ASSERT_NE(bindings().get(*root.getLeftChild()), nullptr);
    bindings().setEntailed(*constraint, true);
    EXPECT_TRUE(bindings().isEntailed(*constraint));

    // Removal drops the working values of the root and its children, clears entailment and leaves
    // no justification, so reading one throws out_of_range.
    model->getBindings().remove(*constraint);
    EXPECT_EQ(bindings().get(root), nullptr);
    EXPECT_EQ(bindings().get(*root.getLeftChild()), nullptr);
    EXPECT_FALSE(bindings().isEntailed(*constraint));
    EXPECT_THROW(bindings().getJustification(*constraint), std::out_of_range);
    EXPECT_TRUE(bindings().invariant());
}

} // namespace
