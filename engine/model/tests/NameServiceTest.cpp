/*
 * Tests of the NameService singleton. Each test gets a newly created instance and destroys it
 * again afterwards, so no names carry over from one test to the next. The cases cover several
 * areas: clashing names, which are refused either with a runtime_error carrying a fixed message or
 * with a false return; variable search, which walks from a component outward to its containers;
 * lookup of enumeration elements by full name or by last part; filing of constraint texts; and
 * reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "model/Command.h"
#include "model/Component.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "values/EnumerationDomainElement.h"
#include "values/RealValue.h"

using namespace VexoSystemModel;
using VexoValue::EnumerationDomainElement;

namespace {

// The fixture's `names` member is set up before each test body runs, and TearDown destroys the
// instance again.
class NameServiceTest : public ::testing::Test {
protected:
    void TearDown() override { NameService::destroy(); }
    // Destroying first means getInstance builds a new, empty service, even if an earlier instance
    // survived.
    static NameService& fresh() {
        NameService::destroy();
        return NameService::getInstance();
    }

    static Variable makeVariable() { return Variable(VexoValue::REAL, nullptr, nullptr, false); }
    static const VexoValue::Value* makeConstant() { return new VexoValue::RealValue(1.0, nullptr, false); }

    NameService& names = fresh();
};

// Returns what() of a thrown std::runtime_error, or an empty string when the action returns
// normally. Exceptions of any other type pass through to the test.
std::string thrownMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// A constant and a command may not reuse a name a variable holds. An element's last part may not
// equal the last part of another entity's name.
TEST_F(NameServiceTest, CommonNamespaceAndElementClashesAreRefused) {
    Variable pumpOn = makeVariable(), ax = makeVariable();
    Command command;
    Component pump(0, nullptr);
    EnumerationDomainElement modeOn, other;

    ASSERT_TRUE(names.nameVariable("A.x", ax));
    const VexoValue::Value* constant = makeConstant();
    // The service refuses the constant by throwing, so the test deletes it itself right after.
    EXPECT_EQ(thrownMessage([&] { names.nameConstant("A.x", constant); }),
              "There are multiple model entities (Command, Constant, EnumerationDomainElement, or Variable)"
              " with name 'A.x'");
    delete constant;
    EXPECT_EQ(thrownMessage([&] { names.nameCommand("A.x", command); }),
              "There are multiple model entities (Command, Constant, EnumerationDomainElement, or Variable)"
              " with name 'A.x'");

    ASSERT_TRUE(names.nameEnumerationDomainElement("Mode.on", modeOn));
    // "Mode.on" and "Pump.on" share the last part "on", so the variable is refused even though
    // their qualifiers differ.
    EXPECT_EQ(thrownMessage([&] { names.nameVariable("Pump.on", pumpOn); }),
              "Unqualified name (on) of entity 'Pump.on' clashes with unqualified name (on) of enumeration"
              " domain element 'Mode.on'");
    // A refused variable is left without any name.
    EXPECT_EQ(names.getName(pumpOn), NameService::NOT_FOUND_STRING);
    EXPECT_EQ(thrownMessage([&] { names.nameEnumerationDomainElement("Mode.on", other); }),
              "There are multiple enumeration domain elements with the same fully qualified name 'Mode.on'");
    // A name with no qualifier, or with an empty last part, returns false instead of throwing.
    EXPECT_FALSE(names.nameEnumerationDomainElement("on", other));
    EXPECT_FALSE(names.nameEnumerationDomainElement("Mode.", other));
    EXPECT_EQ(names.getName(other), NameService::NOT_FOUND_STRING);
    // The refusals leave the service's own invariant intact.
    EXPECT_TRUE(names.invariant());
}

// This is the first clash test in reverse order: the entity exists first and the element is
// refused.
TEST_F(NameServiceTest, ElementClashesWithAnEntityOfAnyComponent) {
    Variable pumpOn = makeVariable();
    Component pump(0, nullptr);
    EnumerationDomainElement modeOn;
    ASSERT_TRUE(names.nameComponent("Pump", pump));
    ASSERT_TRUE(names.nameVariable("Pump.on", pumpOn));
    EXPECT_EQ(thrownMessage([&] { names.nameEnumerationDomainElement("Mode.on", modeOn); }),
              "Unqualified name (on) of entity 'Pump.on' clashes with unqualified name (on) of enumeration"
              " domain element 'Mode.on'");
    // The refused element is not recorded under its name.
    EXPECT_EQ(names.lookupEnumerationDomainElement("Mode.on"), nullptr);
}

// The tank sits inside b. The unnamed component, index 3, sits inside the tank and has no name of
// its own.
TEST_F(NameServiceTest, SearchPrefersTheInnermostComponentAndTriesTheBareNameLast) {
    Component a(0, nullptr), b(1, nullptr), tank(2, &b), unnamed(3, &tank);
    Variable aLevel = makeVariable(), bLevel = makeVariable(), tankLevel = makeVariable(), level = makeVariable(),
             bPressure = makeVariable();
    names.nameComponent("A", a);
    names.nameComponent("B", b);
    names.nameComponent("B.Tank", tank);
    names.nameVariable("B.Tank.level", tankLevel);
    names.nameVariable("level", level);
    names.nameVariable("B.level", bLevel);
    names.nameVariable("B.pressure", bPressure);

    // `qualified` asks for an exact full name. `context` is the component the search starts from,
    // or null for none.
    struct Case {
        const char* name;
        bool qualified;
        const Component* context;
        const Variable* expected;
    };
    const Case cases[] = {
        {"level", false, &tank, &tankLevel},    // innermost first
        {"pressure", false, &tank, &bPressure}, // then the container
        {"level", false, &unnamed, &tankLevel}, // an unnamed component is skipped over
        {"level", false, &a, &level},           // no local one: the bare name
        {"level", false, nullptr, &bLevel},     // first component, in name order, that has one
        {"level", true, &tank, &level},         {"Tank.level", false, &b, &tankLevel},
        {"nothing", false, &tank, nullptr},
    };
    // Streaming the case's name identifies which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(names.findVariable(c.name, c.qualified, c.context), c.expected) << c.name;
    }

    names.nameVariable("A.level", aLevel);
    // With no context, "A.level" now wins over "B.level" because "A" sorts first.
    EXPECT_EQ(names.findVariable("level", false, nullptr), &aLevel);
    // An unqualified entity name resolves by the same name order: here to "A.level".
    EXPECT_EQ(names.qualifiedEntityName("level"), "A.level");
    EXPECT_EQ(names.qualifiedEntityName("nothing"), NameService::NOT_FOUND_STRING);
    // "pressure" is not local to the tank but is reached through its container b.
    EXPECT_TRUE(names.inCommonNamespace("pressure", false, &tank));
}

TEST_F(NameServiceTest, ElementNamesAreFoundQualifiedOrByLastPart) {
    EnumerationDomainElement valveOpen, pumpOpen;
    names.nameEnumerationDomainElement("Valve.open", valveOpen);
    names.nameEnumerationDomainElement("Pump.open", pumpOpen);
    // "Pump.open" is chosen over "Valve.open" because "Pump" sorts first.
    EXPECT_EQ(names.qualifiedElementName("open"), "Pump.open");
    EXPECT_EQ(names.qualifiedElementName("shut"), NameService::NOT_FOUND_STRING);
    EXPECT_TRUE(names.isEnumerationDomainElementName("open", false));
    // A qualified query needs the full "Valve.open", so the bare "open" fails it.
    EXPECT_FALSE(names.isEnumerationDomainElementName("open", true));
    EXPECT_TRUE(names.isEnumerationDomainElementName("Valve.open", true));
    EXPECT_EQ(names.lookupEnumerationDomainElement("Valve.open"), &valveOpen);
}

TEST_F(NameServiceTest, EachEntityAndEachNameIsRecordedOnce) {
    Variable x = makeVariable();
    Component c(0, nullptr), d(1, nullptr);
    // An empty name is refused with false rather than an exception.
    EXPECT_FALSE(names.nameVariable("", x));
    EXPECT_TRUE(names.nameComponent("C", c));
    // A component that already has a name cannot take a second one.
    EXPECT_FALSE(names.nameComponent("D", c));
    // A name already taken cannot go to a second component.
    EXPECT_FALSE(names.nameComponent("C", d));
    EXPECT_EQ(names.getName(c), "C");
    EXPECT_EQ(names.getName(d), "C") << "the entity keeps the name even when the name was taken";
    EXPECT_EQ(names.findComponent("C", true, nullptr), &c);
}

TEST_F(NameServiceTest, ConstraintTextsAreFiled) {
    Component c(0, nullptr);
    const Location& location = *c.createLocation();
    // Global texts are filed per text and flag: the same text is refused a second time with false
    // but accepted again with true. An empty text is refused.
    EXPECT_TRUE(names.constrainGlobally("x = 1", false));
    EXPECT_FALSE(names.constrainGlobally("x = 1", false));
    EXPECT_TRUE(names.constrainGlobally("x = 1", true));
    EXPECT_FALSE(names.constrainGlobally("", true));
    EXPECT_TRUE(names.constrainLocation("y > 0", location, false));
    // Location constraints allow the same text twice, so the location is counted twice.
    EXPECT_TRUE(names.constrainLocation("y > 0", location, false));
    EXPECT_EQ(names.getLocationConstraintNames().count(&location), 2u);

    Transition guarded(location, location, 0.5, {}, nullptr), unguarded(location, location, 0.5, {}, nullptr);
    EXPECT_TRUE(names.constrainTransition("x > 2", guarded));
    // A transition takes one guard text only; the second is refused.
    EXPECT_FALSE(names.constrainTransition("x > 3", guarded));
    // An empty guard text is accepted for a transition, unlike an empty global text.
    EXPECT_TRUE(names.constrainTransition("", unguarded));
    EXPECT_EQ(names.findTransitionGuard(guarded), NameService::ConstraintName("x > 2", true));
    EXPECT_EQ(names.findTransitionGuard(unguarded), NameService::ConstraintName("", true));
    Transition unfiled(location, location, 0.5, {}, nullptr);
    // The boolean in ConstraintName tells a filed empty guard (true) from a transition never filed
    // (false).
    EXPECT_EQ(names.findTransitionGuard(unfiled), NameService::ConstraintName("", false));
}

TEST_F(NameServiceTest, ResetForgetsEverythingAndFreesConstants) {
    Variable x = makeVariable();
    Component c(0, nullptr);
    names.nameVariable("C.x", x);
    // The variable "C.x" may be named before its component "C".
    names.nameComponent("C", c);
    const VexoValue::Value* pi = makeConstant();
    ASSERT_TRUE(names.nameConstant("pi", pi));
    names.constrainGlobally("C.x = pi", false);
    // The unqualified "pi" is still found from inside c, by falling back to the bare name.
    EXPECT_EQ(names.findConstant("pi", false, &c), pi);
    EXPECT_EQ(names.getConstantValues(), std::vector<const VexoValue::Value*>{pi});
    EXPECT_FALSE(names.empty());

    // Once named, pi is never deleted by the test, unlike the refused constant in the first test.
    names.reset();
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(names.findConstant("pi", true, nullptr), nullptr);
    EXPECT_TRUE(names.getConstantValues().empty());
    EXPECT_EQ(names.getName(x), NameService::NOT_FOUND_STRING);
    // After reset the same variable may take the same name again.
    EXPECT_TRUE(names.nameVariable("C.x", x));
}

} // namespace
