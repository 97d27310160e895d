/*
 * Loads constraints and guards whose expressions chain 20,000 operands, and checks that the deep
 * trees they become print, stream, clone, evaluate and propagate with exact results. chain builds
 * the text, printedLength gives the length the fully parenthesized printing must have, and
 * exercise runs one loaded tree through every operation using the bindings of two Boolean
 * variables. Two further cases show that a long enumeration sum narrows its variable and that a
 * sum mixing domains is refused with a placed message.
 */
#include <memory>
#include <sstream>
#include <string>

#include "model/Bindings.h"
#include "model/Constraint.h"
#include "model/NameService.h"
#include "model/Transition.h"
#include "testing/LoadingFixture.h"
#include "values/BooleanValue.h"
#include "values/ExpressionNode.h"
#include "values/Value.h"

namespace {

using VexoExpressionTreeNodes::ExpressionNode;

// 20,000 operands of a left-associative operator make a tree 20,000 levels deep.
constexpr int OPERANDS = 20000;

// Alternates the two operands starting with the first, so chain("a", "|", "b") gives a|b|a|b...
// with OPERANDS operands and OPERANDS - 1 operators.
std::string chain(const std::string& operand, const std::string& op, const std::string& other) {
    std::string text = operand;
    for (int i = 1; i < OPERANDS; ++i) {
        text += op + (i % 2 == 1 ? other : operand);
    }
    return text;
}

// "((a)|(b))|(c)": every further operand wraps the text so far in one more level.
std::string::size_type printedLength(std::string::size_type operandLength, std::string::size_type opLength) {
    // Each of the OPERANDS - 1 joins adds two pairs of parentheses, the operator and one operand:
    // three operands of length 1 with a one-character operator give 1 + 2 * 6 = 13, the length of
    // the example.
    return operandLength + (OPERANDS - 1) * (4 + opLength + operandLength);
}

class LongChainTest : public LoadingFixture {
protected:
    const VexoSystemModel::Variable& variable(const std::string& name) const {
        return *VexoSystemModel::NameService::getInstance().findVariable(name, true, nullptr);
    }

    void setBoolean(const std::string& name, bool value) {
        m_model->getBindings().set(variable(name), VexoValue::BooleanValue(value, true));
    }

    // Everything a deep tree goes through after loading: printing, copying, evaluating and
    // propagating; destroying it is left to the model.
    void exercise(const ExpressionNode& tree) {
        const std::string printed = tree.toString(true);
        // Two-character operands joined by "|" print as 2 + 19999 * 7 = 139995 characters.
        EXPECT_EQ(printed.size(), printedLength(2, 1));
        // The left-nested tree opens with OPERANDS - 1 parentheses, so the first operand starts at
        // index 19999 and the next twelve characters show the first two joins.
        EXPECT_EQ(printed.substr(OPERANDS - 1, 12), "bb)|(cc))|(b");
        std::ostringstream streamed;
        tree.print(streamed);
        EXPECT_EQ(streamed.str().substr(0, OPERANDS), std::string(OPERANDS - 1, '(') + "b");
        EXPECT_EQ(std::unique_ptr<ExpressionNode>(tree.clone())->toString(true), printed);

        const VexoSystemModel::Bindings& bindings = m_model->getBindings();
        setBoolean("bb", false);
        setBoolean("cc", false);
        // With bb and cc false every operand is false, so the disjunction is violated; once cc is
        // true one operand holds and it is entailed.
        EXPECT_TRUE(tree.violated(bindings));
        EXPECT_TRUE(tree.propagate(bindings).first);
        setBoolean("cc", true);
        EXPECT_TRUE(tree.entailed(bindings));
    }
};

const char* const MODEL = "Component P\nLocation P.on P\nLocation P.off P\n"
                          "Variable bb Boolean false NONE\nVariable cc Boolean false NONE\n";

TEST_F(LongChainTest, DeepDisjunctionLoadsAsConstraint) {
    ASSERT_EQ(loadModel(std::string(MODEL) + "Constraint " + chain("bb", "|", "cc") + " NONE\n"), "");
    ASSERT_EQ(m_model->getConstraints().size(), 1u);
    exercise(*m_model->getConstraints()[0]->getExpression());
}

TEST_F(LongChainTest, DeepDisjunctionLoadsAsGuard) {
    ASSERT_EQ(loadModel(std::string(MODEL) + "Transition P.on P.off 0.5 " + chain("bb", "|", "cc") + "\n"), "");
    // The declared transition is taken as the last one in the model's list.
    const VexoSystemModel::Transition& declared = *m_model->getTransitions().back();
    ASSERT_NE(declared.getGuard(), nullptr);
    exercise(*declared.getGuard()->getExpression());
}

// Each sum is judged comparable with the variable in one pass over its terms.
TEST_F(LongChainTest, LongEnumerationSumIsClassifiedAndNarrowed) {
    ASSERT_EQ(loadModel("Domain Mode Enumeration ( up down )\nVariable m Enumeration false Mode\n"
                        "Constraint m=" +
                        chain("up", "+", "up") + " NONE\n"),
              "");
    const ExpressionNode& tree = *m_model->getConstraints()[0]->getExpression();
    // The constraint prints as "(m)=(" then the parenthesized chain then ")", hence the 5 and the
    // 1 around printedLength.
    EXPECT_EQ(tree.toString(true).size(), 5 + printedLength(2, 1) + 1);
    const VexoSystemModel::Bindings& bindings = m_model->getBindings();
    VexoSystemModel::Constraint::ConstraintSet touched;
    // Every term of the sum is up, so propagation narrows m from its two-value domain to up alone.
    EXPECT_TRUE(m_model->getConstraints()[0]->propagate(touched, false, bindings));
    std::ostringstream narrowed;
    bindings.get(variable("m"))->print(narrowed);
    EXPECT_EQ(narrowed.str(), "[Mode.up ]");
}

TEST_F(LongChainTest, SumsOfDifferentDomainsStayIncomparable) {
    const std::string message =
        loadModel("Domain Mode Enumeration ( up down )\nDomain Other Enumeration ( left right )\n"
                  "Variable m Enumeration false Mode\nConstraint m=" +
                  chain("up", "+", "up") + "+left NONE\n");
    EXPECT_EQ(message, placed(4, "Constraint",
                              "In expression 'm=" + chain("up", "+", "up") +
                                  "+left': Attempt to apply equality operator '=' to uncomparable operands"));
}

} // namespace
