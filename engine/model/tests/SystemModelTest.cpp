/*
 * Tests of the system model, built through the fixture's factory and named through its name
 * service. The tests check the order of variables and derivatives, the self-transition each
 * location gets, which guard variables become autonomous, and which constraints the current
 * locations select. They also check printing with names, the recycling of component-sized arrays
 * in the model's pools, and that reset and destruction leave nothing behind.
 */
#include <set>
#include <sstream>

#include "model/Component.h"
#include "model/DomainPrinting.h"
#include "model/Location.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "testing/ModelFixture.h"
#include "values/EnumerationDomain.h"
#include "values/EnumerationValue.h"

using namespace VexoSystemModel;

namespace {

class SystemModelTest : public ModelFixture {};

TEST_F(SystemModelTest, StateVariableIsListedAfterItsDerivative) {
    // Both variables share this one interval domain.
    const VexoValue::IntervalDomain* range = factory->createIntervalDomain(VexoUtilities::Interval(0, 10));
    const Variable* input = factory->createRealVariable(false, range);
    // Passing true makes a state variable. Its derivative is created with it, which is why two
    // calls give three variables.
    const Variable* level = factory->createIntervalVariable(true, range);

    ASSERT_EQ(model->getVariables().size(), 3u);
    // The derivative goes directly before its state variable, after the earlier input.
    const Variable* derivative = model->getVariables()[1];
    EXPECT_EQ(model->getVariables()[0], input);
    EXPECT_EQ(model->getVariables()[2], level);
    EXPECT_EQ(level->getDerivative(), derivative);
    EXPECT_TRUE(derivative->isDerivative());
    // The derivative takes the state variable's type and domain rather than real.
    EXPECT_EQ(derivative->getType(), VexoValue::INTERVAL);
    EXPECT_EQ(derivative->getDomain(), range);
    EXPECT_EQ(model->getVariablePartition().states, VariablePartition::VariableList{level});
    // The derivative is bound to a value as soon as it exists.
    EXPECT_NE(bindings().get(*derivative), nullptr);
    EXPECT_DOUBLE_EQ(level->getProcessNoise(), Variable::DEFAULT_NOISE);
    for (const Variable* variable : model->getVariables()) {
        EXPECT_TRUE(variable->invariant());
    }
}

// Each location gets a self-transition with probability 0 and no guard. It is kept apart from the
// guarded and unguarded lists, but counted among the model's transitions.
TEST_F(SystemModelTest, EveryLocationGetsOneSelfTransition) {
    const Component* valve = factory->createComponent(0, nullptr);
    const Location* open = factory->createLocation(*valve);
    const Location* shut = factory->createLocation(*valve);

    ASSERT_EQ(model->getTransitions().size(), 2u);
    for (const Location* location : {open, shut}) {
        const Transition* self = location->getSelfTransition();
        ASSERT_NE(self, nullptr);
        EXPECT_EQ(&self->getFrom(), location);
        EXPECT_EQ(&self->getTo(), location);
        EXPECT_EQ(self->getProbability(), 0.0);
        EXPECT_EQ(self->getGuard(), nullptr);
        EXPECT_TRUE(location->getGuardedTransitions().empty());
        EXPECT_TRUE(location->getUnguardedTransitions().empty());
    }
    EXPECT_EQ(valve->getLocations(), (std::vector<const Location*>{open, shut}));
    // Location indices follow creation order within the component: open is 0, shut is 1.
    EXPECT_EQ(valve->index(*shut), 1u);
    EXPECT_TRUE(valve->invariant());
}

TEST_F(SystemModelTest, GuardVariablesBecomeAutonomousOnce) {
    const Component* valve = factory->createComponent(0, nullptr);
    const Location* open = factory->createLocation(*valve);
    const Location* shut = factory->createLocation(*valve);
    const Variable& x = real("x");
    const Variable& y = real("y");

    // The `true` argument files the expression as a guard, which is why the model's constraint
    // list stays empty.
    const Constraint* first = factory->createConstraint(op(Code::GT, v(x), v(y)), true, nullptr, false);
    const Constraint* second = factory->createConstraint(op(Code::LT, v(x), c(2)), true, nullptr, false);
    EXPECT_TRUE(model->getConstraints().empty()) << "a guard is filed in no constraint list";
    const Transition* closing = factory->createTransition(*open, *shut, 0.1, {}, first);
    const Transition* jamming = factory->createTransition(*open, *shut, 0.2, {}, second);
    const Transition* opening = factory->createTransition(*shut, *open, 0.3, {}, nullptr);

    EXPECT_EQ(open->getGuardedTransitions(), (Location::TransitionList{closing, jamming}));
    EXPECT_EQ(shut->getUnguardedTransitions(), Location::TransitionList{opening});
    const VariablePartition::VariableList& autonomous = model->getVariablePartition().autonomous;
    // x appears in both guards but is listed once, so two variables give two entries. The set
    // comparison ignores their order.
    EXPECT_EQ(autonomous.size(), 2u);
    EXPECT_EQ(std::set<const Variable*>(autonomous.begin(), autonomous.end()), (std::set<const Variable*>{&x, &y}));
    // Five transitions: the two self-transitions plus the three created here.
    EXPECT_EQ(model->getTransitions().size(), 5u);
    EXPECT_TRUE(x.getConstraints().count(first) && x.getConstraints().count(second));
}

TEST_F(SystemModelTest, LocationConstraintsFollowTheCurrentLocations) {
    const Component* a = factory->createComponent(0, nullptr);
    const Component* b = factory->createComponent(1, nullptr);
    const Location* aOn = factory->createLocation(*a);
    const Location* bOn = factory->createLocation(*b);
    const Variable& x = real("x");
    // A constraint with a null location is persistent. The others hold only while their location
    // is current.
    const Constraint* persistent = factory->createConstraint(op(Code::GE, v(x), c(0)), false, nullptr, false);
    const Constraint* inB = factory->createConstraint(op(Code::LE, v(x), c(5)), false, bOn, false);
    const Constraint* inA = factory->createConstraint(op(Code::LE, v(x), c(9)), false, aOn, false);

    // One slot per component, with both null: no component has a current location yet.
    const Location* none[] = {nullptr, nullptr};
    SystemLocation locations(none, *model);
    SystemModel::ConstraintList out;
    model->getLocationConstraints(locations, out);
    // With no current locations, only location constraints are gathered, so the list stays empty
    // and the persistent one is excluded.
    EXPECT_TRUE(out.empty());

    // b is set before a, yet the result below still lists a's constraint first.
    locations.setLocation(*b, *bOn);
    locations.setLocation(*a, *aOn);
    model->getLocationConstraints(locations, out);
    EXPECT_EQ(out, (SystemModel::ConstraintList{inA, inB})) << "component index order";

    SystemModel::ConstraintList all;
    model->getAllConstraints(all);
    // All three constraints, with the persistent one first.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], persistent);
    EXPECT_EQ(model->getConstraints(*aOn), SystemModel::ConstraintList{inA});
}

TEST_F(SystemModelTest, EntitiesPrintWithTheirNames) {
    const Component* pump = factory->createComponent(0, nullptr);
    const Location* on = factory->createLocation(*pump);
    const Location* off = factory->createLocation(*pump);
    names().nameComponent("Pump", *pump);
    names().nameLocation("Pump.on", *on);
    names().nameLocation("Pump.off", *off);
    const Transition* stop = factory->createTransition(*on, *off, 0.5, {}, nullptr);
    // A domain of two elements, named below in the order getElements gives them.
    const VexoValue::EnumerationDomain* mode = factory->createEnumerationDomain(2u);
    names().nameDomain("Mode", *mode);
    const char* elementNames[] = {"Mode.low", "Mode.high"};
    int i = 0;
    for (const auto* element : mode->getElements()) {
        names().nameEnumerationDomainElement(elementNames[i++], *element);
    }
    const VexoValue::IntervalDomain* range = factory->createIntervalDomain(VexoUtilities::Interval(0, 2.5));
    // This variable gets no name, so it prints as "NOT FOUND".
    const Variable* unnamed = factory->createBooleanVariable(false);
    const Command* go = factory->createCommand();
    names().nameCommand("Go", *go);
    const Constraint* rule = factory->createConstraint(op(Code::NOT, v(*unnamed)), false, nullptr, false);
    std::ostringstream tree;
    // The expected text of the constraint is whatever its expression prints, captured here rather
    // than written out.
    rule->getExpression()->print(tree);

    auto printed = [](const auto& entity) {
        std::ostringstream out;
        out << entity;
        return out.str();
    };
    EXPECT_EQ(printed(*stop), "Pump.on\n -> Pump.off\n (probability= 0.5 guard = UNGUARDED)\n");
    // A component with no parent prints "NOT FOUND" for it.
    EXPECT_EQ(printed(*pump), "Pump Parent =NOT FOUND Locations = [Pump.on , Pump.off , ]\n");
    EXPECT_EQ(printed(static_cast<const VexoValue::Domain&>(*mode)), "Mode {low high}\n");
    // The interval domain has no name, so it prints "NOT FOUND" before its bounds.
    EXPECT_EQ(printed(static_cast<const VexoValue::Domain&>(*range)), "NOT FOUND Lower Bound: 0 Upper Bound: 2.5\n");
    EXPECT_EQ(printed(*unnamed), "NOT FOUND");
    EXPECT_EQ(printed(*go), "Go\n");
    EXPECT_EQ(printed(*rule), tree.str() + "\n");
    // The model prints its sections in a fixed order. Transitions appear in creation order, so the
    // two self-transitions come before "stop". The last section is not followed by a newline.
    EXPECT_EQ(printed(*model), "Commands...\nGo\n"
                               "Components...\nPump Parent =NOT FOUND Locations = [Pump.on , Pump.off , ]\n"
                               "Persistent Constraints...\n" +
                                   tree.str() +
                                   "\n"
                                   "Domains...\nMode {low high}\nNOT FOUND Lower Bound: 0 Upper Bound: 2.5\n"
                                   "Transitions...\n"
                                   "Pump.on\n -> Pump.on\n (probability= 0 guard = UNGUARDED)\n"
                                   "Pump.off\n -> Pump.off\n (probability= 0 guard = UNGUARDED)\n"
                                   "Pump.on\n -> Pump.off\n (probability= 0.5 guard = UNGUARDED)\n"
                                   "Variables...\nNOT FOUND");
}

// Arrays sized to the component count are lent out and taken back. A second get after a put
// returns the same array.
TEST_F(SystemModelTest, PoolsRecycleArrays) {
    factory->createComponent(0, nullptr);
    factory->createComponent(1, nullptr);
    SystemModel::LocationArray first = model->getComponentLocationMap();
    // A fresh location map holds null for every component.
    EXPECT_EQ(first[0], nullptr);
    model->putComponentLocationMap(first);
    EXPECT_EQ(model->getComponentLocationMap(), first);
    // Each array is returned a second time before the pools are emptied.
    model->putComponentLocationMap(first);

    SystemModel::JustificationArray justifications = model->getComponentJustification();
    model->putComponentJustification(justifications);
    EXPECT_EQ(model->getComponentJustification(), justifications);
    model->putComponentJustification(justifications);
    // Both pools are emptied, one for location maps and one for justification arrays.
    model->drainPool();
    model->drainCJPool();
    EXPECT_TRUE(model->invariant());
}

// A state made for a one-component model outlives a reload with three components: the arrays it
// hands back must not be lent out for the new model.
TEST_F(SystemModelTest, PoolsNeverHandOutAnArrayOfAnotherLength) {
    const Component* only = factory->createComponent(0, nullptr);
    const Location* first[] = {factory->createLocation(*only)};
    // The state and the justification array below are made while the model has one component, so
    // their arrays have length one.
    auto old = std::make_unique<SystemLocation>(first, *model);
    SystemModel::JustificationArray oldJustifications = model->getComponentJustification();

    // After reset, three components are created, so new arrays need length three.
    model->reset();
    const Location* three[3];
    for (unsigned long i = 0; i < 3; ++i) {
        three[i] = factory->createLocation(*factory->createComponent(i, nullptr));
    }
    // Destroying the old state after the reload hands its length-one arrays back to the model.
    old.reset();
    // The old justification array is handed back as well.
    model->putComponentJustification(oldJustifications);

    // The three locations must fit, so the location array must have length three.
    SystemLocation next(three, *model);
    for (unsigned long i = 0; i < 3; ++i) {
        EXPECT_EQ(next.getLocations()[i], three[i]);
    }
    SystemModel::JustificationArray justifications = model->getComponentJustification();
    for (unsigned long i = 0; i < 3; ++i) {
        // Each of the three justification entries must start empty.
        EXPECT_TRUE(justifications[i].empty());
    }
    model->putComponentJustification(justifications);
}

// Named constants may be enumeration values that hand their element arrays back to a domain of
// the model, so they have to be gone before the domains are.
TEST_F(SystemModelTest, DestroyingAModelFreesNamedConstantsBeforeItsDomains) {
    const VexoValue::EnumerationDomain* mode = factory->createEnumerationDomain(2u);
    // The name service keeps the constant, so the test neither holds nor deletes it.
    ASSERT_TRUE(names().nameConstant("k", new VexoValue::EnumerationValue(*mode, false)));
    // The factory goes before the model it builds into.
    factory.reset();
    model.reset();
    EXPECT_TRUE(names().empty());
    // The model's destruction also clears the name service.
    EXPECT_EQ(names().getSystemModel(), nullptr) << "no pointer to the destroyed model survives";
}

TEST_F(SystemModelTest, ResetLeavesAPristineModelThatLoadsAgain) {
    // A new model starts pristine. Nearly every kind of entity is then added, to check that reset
    // removes all of them.
    EXPECT_TRUE(model->isPristine());
    const Component* a = factory->createComponent(0, nullptr);
    const Location* on = factory->createLocation(*a);
    names().nameComponent("A", *a);
    const VexoValue::EnumerationDomain* mode = factory->createEnumerationDomain(3u);
    const Variable& x = real("A.x", true);
    factory->createEnumerationVariable(false, *mode);
    factory->createCommand();
    factory->createConstraint(op(Code::GE, v(x), c(0)), false, on, false);
    // The covariance is allocated here and handed to the model.
    model->setCovariance(new Covariance(VexoMatrix::SquareMatrix(1), VexoMatrix::SquareMatrix(0)));
    names().nameConstant("A.k", new VexoValue::EnumerationValue(*mode, false));
    {
        const Location* current[] = {on};
        // The scope limits the state's life to this block, so its arrays go back to the model
        // before reset.
        SystemLocation locations(current, *model);
    }
    EXPECT_FALSE(model->isPristine());

    // Reset must clear the pools and names as well as the entities, or isPristine would stay
    // false.
    model->reset();
    EXPECT_TRUE(model->isPristine());

    for (unsigned long i = 0; i < 3; ++i) {
        factory->createLocation(*factory->createComponent(i, nullptr));
    }
    // Only the third component has a current location; the null entries mean no location.
    const Location* current[] = {nullptr, nullptr, model->getComponents()[2]->getLocations()[0]};
    SystemLocation locations(current, *model);
    EXPECT_EQ(locations.size(), 3u);
    EXPECT_TRUE(locations.hasLocation(*model->getComponents()[2]));
    EXPECT_FALSE(locations.hasLocation(*model->getComponents()[0]));
}

} // namespace
