/*
 * Tests the hybrid state, which pairs one location per component with state variable values,
 * derivative, output and autonomous values, covariance matrices and, when asked for, location
 * justifications. The fixture builds two components with two locations each, three real states
 * with s0 also an input, one output and one autonomous variable, and makes states valued 0, 10 and
 * 20. Tests move values between the state and the model's bindings in both directions, copy and
 * assign states, record transitions as justifications, and check validity against the model's
 * shape.
 */
#include "model/HybridState.h"
#include "model/Component.h"
#include "model/Location.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "testing/ModelFixture.h"

using namespace VexoSystemModel;

namespace {

// Two components with two locations each; three real state variables (the first also a
// commanded input), one output and one autonomous variable.
class HybridStateTest : public ModelFixture {
protected:
    HybridStateTest() {
        for (unsigned long i = 0; i < 2; ++i) {
            const Component* component = factory->createComponent(i, nullptr);
            factory->createLocation(*component);
            factory->createLocation(*component);
            components.push_back(component);
        }
        for (const char* name : {"s0", "s1", "s2"}) {
            states.push_back(&real(name, true));
        }
        // s0 is both a state and an input, which lets the restore tests check that inputs keep
        // their bound values.
        states[0]->makeInput();
        model->addInputVariable(*states[0]);
        output = &real("out");
        model->addOutputVariable(*output);
        guardVariable = &real("g");
        model->addAutonomousVariable(*guardVariable);
        // The initial system location takes component 0's first location and component 1's second.
        initial[0] = components[0]->getLocations()[0];
        initial[1] = components[1]->getLocations()[1];
    }

    HybridState makeState(bool justify) {
        HybridState::ValueMap values;
        for (std::size_t i = 0; i < states.size(); ++i) {
            // Values are 10 * i, so s0, s1 and s2 hold 0, 10 and 20; the tests read 20 back from
            // s2.
            values[states[i]] = new VexoValue::RealValue(10.0 * i, nullptr, true);
        }
        return HybridState(SystemLocation(initial, *model), values, *model, justify);
    }

    static double magnitude(const VexoValue::Value* value) {
        // Assumes the value is a real value, which holds for every value these tests read.
        return static_cast<const VexoValue::RealValue*>(value)->getMagnitude();
    }

    std::vector<const Component*> components;
    std::vector<const Variable*> states;
    const Variable* output = nullptr;
    const Variable* guardVariable = nullptr;
    const Location* initial[2] = {nullptr, nullptr};
};

TEST_F(HybridStateTest, NewStateHasMatricesShapedByThePartition) {
    // Bound before construction, since the test expects the new state to hold this derivative
    // value.
    setReal(*states[1]->getDerivative(), 0.5);
    HybridState state = makeState(false);
    EXPECT_TRUE(state.isValid(*model));
    EXPECT_TRUE(state.invariant());
    EXPECT_EQ(state.getLocationJustifications(), nullptr);

    // Three states give a 3 x 3 state covariance with 1e-8 on its diagonal; one autonomous and one
    // output variable give 1 x 1 matrices.
    VexoMatrix::SquareMatrix expected(3);
    for (int i = 0; i < 3; ++i) {
        expected(i, i) = 1e-8;
    }
    EXPECT_EQ(state.getStateErrorCovariance(), expected);
    EXPECT_EQ(state.getStateErrorCovarianceDerivative(), VexoMatrix::SquareMatrix(3));
    EXPECT_EQ(state.getAutonomousErrorCovariance(), VexoMatrix::SquareMatrix(1));
    EXPECT_EQ(state.getOutputErrorCovariance(), VexoMatrix::SquareMatrix(1));

    EXPECT_DOUBLE_EQ(magnitude(state.getDerivativeValue(*states[1])), 0.5);
    EXPECT_EQ(state.getDerivativeValue(*output), nullptr);
    EXPECT_EQ(state.getValue(*output), nullptr);
    EXPECT_NE(state.getAutonomousValue(*guardVariable), nullptr);
    EXPECT_EQ(state.getOutputValues().size(), 1u);
}

TEST_F(HybridStateTest, CopiesAreDeepAndIndependent) {
    HybridState original = makeState(true);
    HybridState copy(original);
    // Different addresses show the copy holds its own value objects.
    EXPECT_NE(copy.getValue(*states[2]), original.getValue(*states[2]));
    static_cast<const VexoValue::RealValue*>(copy.getValue(*states[2]))->setRealValue(false, 99);
    // Changing the copy to 99 leaves the original's 20.
    EXPECT_DOUBLE_EQ(magnitude(original.getValue(*states[2])), 20);
    copy.getLocations().setLocation(*components[0], *components[0]->getLocations()[1]);
    EXPECT_EQ(original.getLocations().getLocation(*components[0]), initial[0]);
    EXPECT_NE(copy.getLocationJustifications(), original.getLocationJustifications());

    HybridState assigned = makeState(false);
    // Assignment takes over the copy's values and justifications, replacing those makeState(false)
    // left empty.
    assigned = copy;
    EXPECT_DOUBLE_EQ(magnitude(assigned.getValue(*states[2])), 99);
    EXPECT_NE(assigned.getLocationJustifications(), nullptr);
    EXPECT_TRUE(assigned.isValid(*model));
}

TEST_F(HybridStateTest, RestoreNeverOverwritesAnInputAndSaveTakesACopy) {
    const Variable& commanded = real("u");
    commanded.makeInput();
    model->addInputVariable(commanded);
    model->addAutonomousVariable(commanded);
    setReal(commanded, 1);
    HybridState state = makeState(false);
    setReal(*states[0], -1);
    // The state holds 0 for s0 but the binding stays -1, while the non-input s2 is overwritten
    // with 20.
    state.restoreToSystemModel(bindings());
    EXPECT_DOUBLE_EQ(magnitude(bindings().get(*states[0])), -1) << "inputs are commanded from outside";
    EXPECT_DOUBLE_EQ(magnitude(bindings().get(*states[2])), 20);

    setReal(*states[2], 7);
    setReal(*states[2]->getDerivative(), 0.25);
    setReal(*output, 3);
    // Saving reads the current bindings into the state; the later rebinding to 8 must not reach
    // it.
    state.saveFromSystemModel(bindings());
    setReal(*states[2], 8);
    EXPECT_DOUBLE_EQ(magnitude(state.getValue(*states[2])), 7);
    EXPECT_DOUBLE_EQ(magnitude(state.getDerivativeValue(*states[2])), 0.25);
    EXPECT_DOUBLE_EQ(magnitude(state.getOutputValues().at(output).get()), 3);
    // s0 is saved from its binding too, so saving covers inputs even though restoring skips them.
    EXPECT_DOUBLE_EQ(magnitude(state.getValue(*states[0])), -1);

    setReal(*guardVariable, 4);
    state.saveFromSystemModel(bindings());
    setReal(*guardVariable, 5);
    setReal(commanded, 2);
    // The guard goes back to the saved 4, while commanded, both input and autonomous, keeps its
    // new binding of 2.
    state.restoreAutonomousValues(bindings());
    EXPECT_DOUBLE_EQ(magnitude(bindings().get(*guardVariable)), 4);
    EXPECT_DOUBLE_EQ(magnitude(bindings().get(commanded)), 2) << "a guard's input stays commanded";
}

TEST_F(HybridStateTest, JustificationsRecordTheTransitionTakenOrStayedIn) {
    const Location* from = components[0]->getLocations()[0];
    const Location* to = components[0]->getLocations()[1];
    const Transition* move = factory->createTransition(*from, *to, 0.1, {}, nullptr);
    HybridState state = makeState(true);
    // At time 2.0 component 0 took move and component 1 took no transition.
    state.updateJustification(2.0, {{components[0], move}});

    VexoJustification::Justification::TransitionSet first, second;
    state.getLocationJustifications()[0].getTransitions(first, 2.0);
    state.getLocationJustifications()[1].getTransitions(second, 2.0);
    EXPECT_EQ(first, VexoJustification::Justification::TransitionSet{move});
    // A component that took no transition is recorded as staying, through its current location's
    // self-transition.
    EXPECT_EQ(second, VexoJustification::Justification::TransitionSet{initial[1]->getSelfTransition()});

    SystemLocation next(state.getLocations());
    next.setLocation(*components[0], *to);
    state.setNextLocation(next, true);
    EXPECT_EQ(state.getLocations().getLocation(*components[0]), to);
    // After moving to the next location with true, component 0's justification is expected to
    // equal the one the component keeps for to.
    EXPECT_TRUE(components[0]->getJustification(*to) == state.getLocationJustifications()[0]);

    HybridState copy(state);
    EXPECT_TRUE(copy.getLocationJustifications()[1] == state.getLocationJustifications()[1]);
}

TEST_F(HybridStateTest, ValidityNoticesMissingLocationsAndForeignShapes) {
    const Location* partial[2] = {initial[0], nullptr};
    HybridState::ValueMap values;
    for (const Variable* state : states) {
        values[state] = new VexoValue::RealValue(nullptr);
    }
    // Component 1 has no location, so the system location is invalid while the value maps stay
    // valid.
    HybridState incomplete(SystemLocation(partial, *model), values, *model, false);
    EXPECT_FALSE(incomplete.systemLocationValid(*model));
    EXPECT_TRUE(incomplete.variableValueMapsValid(*model));

    HybridState state = makeState(false);
    state.setStateErrorCovariance(VexoMatrix::SquareMatrix(2));
    EXPECT_TRUE(state.covarianceMatricesValid(*model)) << "assignment keeps the state's shape";
    // Making output a state in the model gives four states, which the state's three values and its
    // matrices no longer match.
    model->addStateVariable(*output);
    EXPECT_FALSE(state.variableValueMapsValid(*model));
    EXPECT_FALSE(state.covarianceMatricesValid(*model));
}

} // namespace
