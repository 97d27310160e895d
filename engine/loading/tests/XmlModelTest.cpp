/*
 * Checks the XML model reader against refused and accepted documents. The refused ones cover
 * element and attribute checks, number and Boolean parsing, line places in messages, and warnings
 * for unknown attributes. The accepted ones cover enumeration splitting, empty documents, decoded
 * entities in expressions, transition probabilities, nested and flat naming, and which reader a
 * file extension selects. Every load goes through loadXmlModel, which returns "" on success and
 * puts the ":line" of a failure in m_place. Tests that load more than once call startOver first.
 * Everything that was loaded is read back through the NameService singleton.
 */
#include <sstream>
#include <string>
#include <vector>

#include "loading/Scenario.h"
#include "loading/tests/XmlFixture.h"
#include "model/Component.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "testing/CaseName.h"
#include "values/EnumerationDomain.h"
#include "values/IntervalDomain.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"
#include "values/Value.h"

namespace {

class XmlModelTest : public XmlFixture {
protected:
    // The names live in a process-wide singleton, not in m_model.
    VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }
};

struct Case {
    std::string text;
    std::string message;
};

// A component with two locations and a variable, so that Transition and Constraint cases get past
// name lookup and reach their own checks.
const std::string PARTS = "<Component name=\"P\"/><Location name=\"P.a\" component=\"P\"/>"
                          "<Location name=\"P.b\" component=\"P\"/><Variable name=\"P.x\" type=\"Real\"/>";

class ModelElementTest : public XmlModelTest, public ::testing::WithParamInterface<Case> {
public:
    // A function rather than a constant array, so the message prefix can be a local value.
    static std::vector<Case> cases();
};

std::vector<Case> ModelElementTest::cases() {
    const std::string p = "In VXM Parser - ";
    // Some cases show less obvious rules. The System type must be written exactly ("flat" is
    // refused). A bound may start with a blank but may not end with one. In a Nested system an
    // Interval constant is read from its value attribute, not from bounds. A short Variable name
    // inside a nested Component must not already contain a dot. Errors from the XML parser come
    // without a prefix.
    return {
        {"<System/>", p + "System has unknown type: "},
        {"<System type=\"flat\"/>", p + "System has unknown type: flat"},
        {flat("<Widget/>"), p + "Unknown Start Element: Widget"},
        {flat("<Domain type=\"Interval\"/>"), p + "Domain is missing 'name' attribute"},
        {flat("<Domain name=\"D\"/>"), p + "Domain is missing 'type' attribute"},
        {flat("<Domain name=\"D\" type=\"Enumeration\"/>"), p + "EnumerationDomain is missing 'values' attribute"},
        {flat("<Domain name=\"D\" type=\"Interval\" upperbound=\"1\"/>"),
         p + "IntervalDomain is missing 'lowerbound' attribute"},
        {flat("<Domain name=\"D\" type=\"Interval\" lowerbound=\"1\"/>"),
         p + "IntervalDomain is missing 'upperbound' attribute"},
        {flat("<Domain name=\"D\" type=\"Interval\" lowerbound=\"1x\" upperbound=\"2\"/>"),
         p + "IntervalDomain has invalid double for lower bound."},
        {flat("<Domain name=\"D\" type=\"Interval\" lowerbound=\" 1\" upperbound=\"2 \"/>"),
         p + "IntervalDomain has invalid double for upper bound."},
        {flat("<Domain name=\"D\" type=\"Set\"/>"), p + "Unknown Domain Type: Set"},
        {flat("<Constant type=\"Real\"/>"), p + "Constant is missing 'name' attribute"},
        {flat("<Constant name=\"k\"/>"), p + "Constant is missing 'type' attribute"},
        {flat("<Constant name=\"k\" type=\"Boolean\" value=\"true\"/>"), p + "Unknown Constant Type: Boolean"},
        {flat("<Constant name=\"k\" type=\"Real\"/>"), p + "Constant is missing 'value' attribute"},
        {flat("<Constant name=\"k\" type=\"Real\" value=\"1.5e\"/>"), p + "RealConstant has invalid double for value."},
        {flat("<Constant name=\"k\" type=\"Interval\" upperbound=\"1\"/>"),
         p + "IntervalConstant is missing 'lowerbound' attribute"},
        {flat("<Constant name=\"k\" type=\"Interval\" lowerbound=\"1\"/>"),
         p + "IntervalConstant is missing 'upperbound' attribute"},
        {flat("<Constant name=\"k\" type=\"Interval\" lowerbound=\"a\" upperbound=\"1\"/>"),
         p + "IntervalConstant has invalid double for lower bound."},
        {flat("<Constant name=\"k\" type=\"Interval\" lowerbound=\"0\" upperbound=\"1;\"/>"),
         p + "IntervalConstant has invalid double for upper bound."},
        {nested("<Constant name=\"k\" type=\"Interval\" lowerbound=\"0\" upperbound=\"1\"/>"),
         p + "Constant is missing 'value' attribute"},
        {flat("<Command/>"), p + "Command is missing 'name' attribute"},
        {flat("<Component/>"), p + "Component is missing 'name' attribute"},
        {flat("<Variable type=\"Real\"/>"), p + "Variable is missing 'name' attribute"},
        {flat("<Variable name=\"v\"/>"), p + "Variable is missing 'type' attribute"},
        {flat("<Variable name=\"v\" type=\"Real\" state=\"yes\"/>"),
         p + "Variable attribute 'state' neither true nor false"},
        {flat("<Component name=\"P\"/><Location name=\"P.a\"/>"), p + "Location is missing 'component' attribute"},
        {nested("<Component name=\"P\"><Location component=\"P\"/></Component>"),
         p + "Location is missing 'name' attribute"},
        {flat("<Constraint leftvariablename=\"x\" rightcomponentname=\"Q\" rightvariablename=\"y\"/>"),
         p + "Connection Constraint has no left component attribute"},
        {flat("<Constraint leftcomponentname=\"P\" rightcomponentname=\"Q\" rightvariablename=\"y\"/>"),
         p + "Connection Constraint has no left variable attribute"},
        {flat("<Constraint leftcomponentname=\"P\" leftvariablename=\"x\" rightvariablename=\"y\"/>"),
         p + "Connection Constraint has no right component attribute"},
        {flat("<Constraint leftcomponentname=\"P\" leftvariablename=\"x\" rightcomponentname=\"Q\"/>"),
         p + "Connection Constraint has no right variable attribute"},
        {flat(PARTS + "<Transition to=\"P.b\"/>"), p + "Transition is missing 'from' attribute"},
        {flat(PARTS + "<Transition from=\"P.a\"/>"), p + "Transition is missing 'to' attribute"},
        {flat(PARTS + "<Transition from=\"P.a\" to=\"P.b\" probability=\"1.5\"/>"),
         p + "Transition probability is outside [0.0, 1.0]"},
        {flat(PARTS + "<Transition from=\"P.a\" to=\"P.b\" probability=\"-0.1\"/>"),
         p + "Transition probability is outside [0.0, 1.0]"},
        {flat(PARTS + "<Transition from=\"P.a\" to=\"P.b\" probability=\"0.5x\"/>"),
         p + "Transition probability cannot be parsed"},
        // Loader and creator messages pass on unchanged.
        {flat("<Command name=\"c\"/><Command name=\"c\"/>"), "There is already a Command with name 'c'"},
        {nested("<Component name=\"P\"><Variable name=\"P.x\" type=\"Real\"/></Component>"),
         "Variable name 'P.x' is not an identifier"},
        {flat(PARTS + "<Constraint expression=\"P.x=1\" location=\"P.zz\"/>"),
         "At the top level Unable to find container Location 'P.zz' for Constraint 'P.x=1'"},
        // Outside the System element, and a second System element.
        {"<Command name=\"c\"/>", p + "Command element outside the System element"},
        {flat("") + "<Component name=\"P\"/>", p + "Component element outside the System element"},
        {flat("") + flat(""), p + "Only one System element is allowed"},
        {flat(flat("")), p + "Only one System element is allowed"},
        {flat("<Command name=\"c\"/>") + "<Bogus/>", p + "Unknown Start Element: Bogus"},
        // Parser errors reach the reader's caller with their place, which the fixture takes apart.
        {"<System type=\"Flat\">", "Unclosed element \"System\""},
        {flat("<Command name=\"c\"></Component>"),
         "End tag \"Component\" does not correspond to previous start tag \"Command\""},
        {flat("hello"), "Parse error"},
        {"<!-- see <System> --><System type=\"Flat\"/>", "Parse error"},
    };
}

// loadXmlModel has already removed the file and line from the message, so the text is compared on
// its own.
TEST_P(ModelElementTest, ElementChecksRefuseWithTheHandlersMessages) {
    EXPECT_EQ(loadXmlModel(GetParam().text), GetParam().message);
}

// The XML readers take numbers and Booleans through the checks the ASCII readers make: no NaN,
// infinity, overflow or hexadecimal, and nothing hidden after a NUL byte.
TEST_F(XmlModelTest, NumbersAndBooleansPassTheAsciiChecks) {
    const std::string p = "In VXM Parser - ";
    // Builds an interval domain from the two bound texts as they are given.
    const auto domain = [](const std::string& lower, const std::string& upper) {
        return flat("<Domain name=\"D\" type=\"Interval\" lowerbound=\"" + lower + "\" upperbound=\"" + upper + "\"/>");
    };
    // The upper bound is fixed at 1, so only the lower bound's text is tested.
    const auto constant = [](const std::string& lower) {
        return flat("<Constant name=\"k\" type=\"Interval\" lowerbound=\"" + lower + "\" upperbound=\"1\"/>");
    };
    // Six bytes with a NUL after "1". The length is given explicitly because the C-string
    // constructor would stop at the NUL.
    const std::string nul = std::string("1\0junk", 6);
    // The number checks refuse NaN and infinity. -1e999 overflows and is refused, as are
    // hexadecimal forms, including a hexadecimal float.
    const Case cases[] = {
        {domain("nan", "1"), p + "IntervalDomain has invalid double for lower bound."},
        {domain("-inf", "1"), p + "IntervalDomain has invalid double for lower bound."},
        {domain("-1e999", "1"), p + "IntervalDomain has invalid double for lower bound."},
        {domain("0x10", "20"), p + "IntervalDomain has invalid double for lower bound."},
        {domain("0", nul), p + "IntervalDomain has invalid double for upper bound."},
        {constant("inf"), p + "IntervalConstant has invalid double for lower bound."},
        {constant("0x1p-3"), p + "IntervalConstant has invalid double for lower bound."},
        {flat("<Constant name=\"k\" type=\"Real\" value=\"nan\"/>"), p + "RealConstant has invalid double for value."},
        {flat("<Constant name=\"k\" type=\"Real\" value=\"" + nul + "\"/>"),
         p + "RealConstant has invalid double for value."},
        {flat(PARTS + "<Transition from=\"P.a\" to=\"P.b\" probability=\"nan\"/>"),
         p + "Transition probability cannot be parsed"},
        {flat(PARTS + "<Transition from=\"P.a\" to=\"P.b\" probability=\"" + nul + "\"/>"),
         p + "Transition probability cannot be parsed"},
        {flat("<Variable name=\"v\" type=\"Real\" state=\"" + std::string("true\0junk", 9) + "\"/>"),
         p + "Variable attribute 'state' neither true nor false"},
    };
    // startOver clears the model and names between loads. Without it, later cases would meet names
    // left over from earlier ones. The case text is printed with any failure.
    for (const auto& c : cases) {
        startOver();
        EXPECT_EQ(loadXmlModel(c.text), c.message) << c.text;
    }
}

TEST_F(XmlModelTest, SmallNumbersKeepTheirExactValue) {
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, so each value must be exactly the double its literal
    // denotes. -1e-300 tests a bound close to the bottom of the normal double range.
    ASSERT_EQ(loadXmlModel(flat("<Constant name=\"k\" type=\"Interval\" lowerbound=\"1.38e-23\" "
                                "upperbound=\"1.39e-23\"/><Constant name=\"r\" type=\"Real\" value=\"1.5e-21\"/>"
                                "<Domain name=\"D\" type=\"Interval\" lowerbound=\"-1e-300\" upperbound=\"0.1\"/>")),
              "");
    const auto* k = dynamic_cast<const VexoValue::IntervalValue*>(names().findConstant("k", true, nullptr));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getInterval().lower, 1.38e-23);
    EXPECT_EQ(k->getInterval().upper, 1.39e-23);
    const auto* r = dynamic_cast<const VexoValue::RealValue*>(names().findConstant("r", true, nullptr));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getMagnitude(), 1.5e-21);
    const auto* d = dynamic_cast<const VexoValue::IntervalDomain*>(names().findDomain("D", true, nullptr));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getInterval().lower, -1e-300);
}

TEST_F(XmlModelTest, HandlerMessagesNameTheLineOfTheirElement) {
    EXPECT_EQ(loadXmlModel(flat("\n<Command name=\"c\"/>\n\n<Widget\n/>")),
              "In VXM Parser - Unknown Start Element: Widget");
    EXPECT_EQ(m_place, ":5");
    startOver();
    EXPECT_EQ(loadXmlModel(flat("\n<Command name=\"c\"/>\n<Command name=\"c\"/>")),
              "There is already a Command with name 'c'");
    EXPECT_EQ(m_place, ":3");
}

// A misspelt attribute would change the model without a word: each is warned about, with its place.
TEST_F(XmlModelTest, UnknownAttributesAreWarnedAbout) {
    // Attribute names must match exactly: "State" is unknown even though "state" is known.
    // Warnings do not stop the load.
    ASSERT_EQ(loadXmlModel(flat("\n<Variable name=\"x\" type=\"Real\" State=\"true\"/>\n"
                                "<Constraint expression=\"x=1\" assignment=\"true\"/>")),
              "");
    const std::string file = m_files.back();
    // Unlike the error message, each warning keeps its "file:line: " prefix.
    EXPECT_EQ(
        m_reader.getWarnings(),
        (std::vector<std::string>{file + ":2: In VXM Parser - Unknown attribute \"State\" in element \"Variable\"",
                                  file + ":3: In VXM Parser - Unknown attribute \"assignment\" in element "
                                         "\"Constraint\""}));
    startOver();
    // None of the first load's warnings remain, and the correctly spelt attribute adds none.
    ASSERT_EQ(loadXmlModel(flat("<Variable name=\"x\" type=\"Real\" state=\"true\"/>")), "");
    EXPECT_TRUE(m_reader.getWarnings().empty());
}

// Tabs and runs of blanks separate enumeration values in XML as they do in the ASCII format.
TEST_F(XmlModelTest, EnumerationValuesSplitAtAnyWhiteSpaceAsInAscii) {
    // The value list has a leading blank, a tab, a double blank and a trailing newline, and still
    // gives exactly three elements.
    ASSERT_EQ(loadXmlModel(flat("<Domain name=\"M\" type=\"Enumeration\" values=\" on\toff  broken\n\"/>")), "");
    const auto* xml = dynamic_cast<const VexoValue::EnumerationDomain*>(names().findDomain("M", true, nullptr));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getElements().size(), 3u);
    startOver();
    // loadModel reads the same list in the ASCII format, so the two element counts can be
    // compared.
    ASSERT_EQ(loadModel("Domain M Enumeration ( on\toff  broken )\n"), "");
    const auto* ascii = dynamic_cast<const VexoValue::EnumerationDomain*>(names().findDomain("M", true, nullptr));
    ASSERT_NE(ascii, nullptr);
    EXPECT_EQ(ascii->getElements().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Refused, ModelElementTest, ::testing::ValuesIn(ModelElementTest::cases()),
                         [](const auto& info) { return caseName(info.index, info.param.text); });

// Each parameter is a document with no content. The third one also carries a declaration, a
// DOCTYPE, a comment and a processing instruction, which the reader skips.
class XmlEmptyModelTest : public XmlModelTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(XmlEmptyModelTest, EmptyDocumentsGiveEmptyModels) {
    EXPECT_EQ(loadXmlModel(GetParam()), "");
    EXPECT_TRUE(m_model->getComponents().empty());
    EXPECT_TRUE(m_model->getVariables().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, XmlEmptyModelTest,
    ::testing::Values("", "<System type=\"Flat\"/>",
                      "<?xml version=\"1.0\"?>\n<!DOCTYPE System SYSTEM Vexo.dtd>\n<!-- empty -->\n<System "
                      "type=\"Nested\">\n<?pi ignored?>\n</System>\n"),
    [](const auto& info) { return caseName(info.index, info.param); });

// &lt; and &amp; reach the constraint parser as < and &, and a bare > inside the attribute is
// accepted.
TEST_F(XmlModelTest, EntitiesInExpressionsReachTheConstraintParser) {
    ASSERT_EQ(
        loadXmlModel(flat("<Variable name=\"x\" type=\"Real\"/><Variable name=\"y\" type=\"Real\"/>"
                          "<Variable name=\"b\" type=\"Boolean\"/>"
                          "<Constraint expression=\"b=((x &lt; y)&amp;(y > 0))\" assignmentconstraint=\"TRUE\"/>")),
        "");
    const auto& constraints = names().getGlobalConstraintNames();
    ASSERT_EQ(constraints.size(), 1u);
    // The stored name is the parsed expression printed with every operand in brackets.
    EXPECT_EQ(constraints[0].first, "(b)=(((x)<(y))&((y)>(0)))");
    // The second member is true because assignmentconstraint="TRUE" is read in any letter case.
    EXPECT_TRUE(constraints[0].second);
}

struct ProbabilityCase {
    const char* attribute;
    double probability;
};

// Lets ctest list the case by its attribute rather than by its bytes.
void PrintTo(const ProbabilityCase& c, std::ostream* out) { *out << '"' << c.attribute << '"'; }

// An empty probability counts the same as a missing one and gives 1.0. Both ends of [0, 1] are
// accepted, as are a leading blank and exponent notation.
const ProbabilityCase PROBABILITIES[] = {{"", 1.0},
                                         {" probability=\"\"", 1.0},
                                         {" probability=\"0\"", 0.0},
                                         {" probability=\"1\"", 1.0},
                                         {" probability=\" 0.25\"", 0.25},
                                         {" probability=\"1e-3\"", 0.001}};

class XmlTransitionProbabilityTest : public XmlModelTest, public ::testing::WithParamInterface<ProbabilityCase> {};

TEST_P(XmlTransitionProbabilityTest, TransitionProbabilitiesDefaultToOneAndAcceptBothEnds) {
    ASSERT_EQ(loadXmlModel(flat(PARTS + "<Transition from=\"P.a\" to=\"P.b\"" + GetParam().attribute + "/>")), "");
    const auto* to = names().findLocation("P.b", true, nullptr);
    const VexoSystemModel::Transition* declared = nullptr;
    // The model can hold transitions other than the declared one. Only a transition into P.b that
    // does not also start at P.b is taken, and the last such match wins.
    for (const auto* transition : m_model->getTransitions()) {
        if (&transition->getTo() == to && &transition->getFrom() != to) {
            declared = transition;
        }
    }
    ASSERT_NE(declared, nullptr);
    EXPECT_DOUBLE_EQ(declared->getProbability(), GetParam().probability);
}

INSTANTIATE_TEST_SUITE_P(Attributes, XmlTransitionProbabilityTest, ::testing::ValuesIn(PROBABILITIES),
                         [](const auto& info) { return caseName(info.index, info.param.attribute); });

TEST_F(XmlModelTest, NestedElementsNameTheirContents) {
    // Inside nested components, short names get the enclosing component names in front: Speed
    // becomes Pump.Speed, and ok becomes Pump.Motor.ok. A constraint inside a Location belongs to
    // that location; the one in ok does so although its location attribute names "nowhere". speedD
    // names the derivative that state="TRUE" gives speed.
    ASSERT_EQ(loadXmlModel(nested(
                  "<Domain name=\"Mode\" type=\"Enumeration\" values=\"on off\"/>"
                  "<Component name=\"Pump\">"
                  "  <Domain name=\"Speed\" type=\"Interval\" lowerbound=\"0\" upperbound=\"10\"/>"
                  "  <Constant name=\"k\" type=\"Real\" value=\"2\"/>"
                  "  <Command name=\"start\"/>"
                  "  <Variable name=\"speed\" type=\"Real\" state=\"TRUE\" domain=\"Speed\"/>"
                  "  <Variable name=\"mode\" type=\"Enumeration\" domain=\"Mode\"/>"
                  "  <Component name=\"Motor\"><Variable name=\"torque\" type=\"Real\"/>"
                  "    <Location name=\"ok\"><Constraint expression=\"torque=k\" location=\"nowhere\"/></Location>"
                  "  </Component>"
                  "  <Location name=\"idle\"><Constraint expression=\"speedD=0\"/></Location>"
                  "  <Location name=\"running\"><Constraint expression=\"mode=on\"/></Location>"
                  "  <Transition from=\"idle\" to=\"running\" guard=\"start\"/>"
                  "</Component>"
                  "<Constraint expression=\"Pump.speed>=0\"/>")),
              "");
    const auto* pump = names().findComponent("Pump", true, nullptr);
    const auto* motor = names().findComponent("Pump.Motor", true, nullptr);
    ASSERT_NE(pump, nullptr);
    ASSERT_NE(motor, nullptr);
    // Motor was declared inside Pump, so Pump is its container.
    EXPECT_EQ(motor->getContainer(), pump);
    const auto* speed = names().findVariable("Pump.speed", true, nullptr);
    ASSERT_NE(speed, nullptr);
    EXPECT_NE(speed->getDerivative(), nullptr);
    // The short domain name Speed resolves to the domain declared in the same component.
    EXPECT_EQ(speed->getDomain(), names().findDomain("Pump.Speed", true, nullptr));
    EXPECT_NE(names().findCommand("Pump.start", true, nullptr), nullptr);
    EXPECT_NE(names().findConstant("Pump.k", true, nullptr), nullptr);
    const auto* ok = names().findLocation("Pump.Motor.ok", true, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(&ok->getComponent(), motor);
    EXPECT_EQ(m_model->getConstraints(*ok).size(), 1u);
    const auto* idle = names().findLocation("Pump.idle", true, nullptr);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(&idle->getComponent(), pump);
    EXPECT_EQ(m_model->getConstraints(*idle).size(), 1u);
    // Only the top-level Constraint element is global; the two in locations do not count here.
    EXPECT_EQ(m_model->getConstraints().size(), 1u);
    EXPECT_EQ(names().getGlobalConstraintNames().at(0).first, "(Pump.speed)>=(0)");
}

TEST_F(XmlModelTest, FlatConstantsAndConnectionsUseFullNames) {
    // In a flat system, names are given in full. The connection constraint joins component and
    // variable names into one equation, and a leading blank in a Real value is accepted.
    ASSERT_EQ(loadXmlModel(flat("<Component name=\"P\"/><Component name=\"Q\"/>"
                                "<Variable name=\"P.out\" type=\"Real\"/><Variable name=\"Q.in\" type=\"Real\"/>"
                                "<Constant name=\"P.range\" type=\"Interval\" lowerbound=\"-1\" upperbound=\"2.5\"/>"
                                "<Constant name=\"P.gain\" type=\"Real\" value=\" 3\"/>"
                                "<Constraint leftcomponentname=\"P\" leftvariablename=\"out\" "
                                "rightcomponentname=\"Q\" rightvariablename=\"in\"/>")),
              "");
    const auto* range = names().findConstant("P.range", true, nullptr);
    ASSERT_NE(range, nullptr);
    std::ostringstream text;
    range->print(text);
    // The printed interval contains its upper bound 2.5 as written.
    EXPECT_EQ(text.str().find("2.5") != std::string::npos, true) << text.str();
    EXPECT_NE(names().findConstant("P.gain", true, nullptr), nullptr);
    ASSERT_EQ(names().getGlobalConstraintNames().size(), 1u);
    EXPECT_EQ(names().getGlobalConstraintNames()[0].first, "(P.out)=(Q.in)");
}

TEST_F(XmlModelTest, ReaderDispatchesBothXmlExtensionsAndStillRefusesXmlScenarios) {
    // A .vxm path goes to the XML model reader; the message shows it tried to open the file as
    // XML.
    EXPECT_FALSE(m_reader.readModel(*m_model, "/nonexistent/model.vxm"));
    EXPECT_EQ(m_reader.getErrorMessage(), "Can not open XML file \"/nonexistent/model.vxm\" for reading");
    // A .vxh path goes to the XML harness reader in the same way.
    EXPECT_EQ(m_reader.initializeModel(*m_model, "/nonexistent/run.vxh"), nullptr);
    EXPECT_EQ(m_reader.getErrorMessage(), "Can not open XML file \"/nonexistent/run.vxh\" for reading");
    VexoScenarioManager::Scenario scenario;
    // A .vxs path is refused with a not-implemented message rather than an open failure.
    EXPECT_EQ(m_reader.createScenarioReader("run.vxs", scenario), nullptr);
    EXPECT_EQ(m_reader.getErrorMessage(), "XML scenario file format is not implemented");
}

} // namespace
