/*
 * Checks the reader of the ASCII model format: which declarations it refuses and with which placed
 * message, which layouts it rejects, and what it builds from good files. Most cases append
 * declarations to BASE, load the result through the fixture and compare the reader's message with
 * the expected text, in which FILE stands for the temporary file's path. Other cases look into the
 * model and the name service after a load, to check constant values, where constraints land, that
 * a refused domain leaves nothing behind, and the entities a complete model yields.
 */
#include <algorithm>
#include <sstream>

#include "loading/DomainCreator.h"
#include "loading/Reader.h"
#include "model/Bindings.h"
#include "model/Constraint.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "model/VariablePartition.h"
#include "testing/CaseName.h"
#include "testing/LoadingFixture.h"
#include "values/BooleanValue.h"
#include "values/ExpressionNode.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"
#include "values/Value.h"

namespace {

class ModelFileTest : public LoadingFixture {};

// One case: a model text and the message its load must give; each suite decides how the two are
// compared.
struct Case {
    const char* text;
    const char* expected;
};

// Names each instantiated case after its index and model text, so a failing case shows which
// declaration it was.
std::string textName(const ::testing::TestParamInfo<Case>& info) { return caseName(info.index, info.param.text); }

const char* const BASE = "Component C\nLocation C.a C\nLocation b C\nComponent D\nLocation D.a D\n"
                         "Variable x Real false NONE\nVariable y Real false NONE\n";

// Each text is accepted up to its last line, which is refused with the expected message.
const Case DECLARATIONS[] = {
    {"Domain E Enumeration ( On Off On )", "There are multiple EnumerationDomainElements with name 'On'"},
    {"Domain E Enumeration ( )", "EnumerationDomain 'E' has no values"},
    {"Domain E Interval 2 1", "No IntervalDomains with empty Intervals"},
    {"Domain E Interval 0 1\nDomain E Interval 0 2", "There is already a Domain with name 'E'"},
    {"Variable zD Real false NONE\nVariable z Real true NONE",
     "Derivative Variable name 'zD' of Variable 'z' is already the name of another Variable"},
    {"Transition C.a C.b 1.5 UNGUARDED", "For Transition between C.a and C.b\n, probability is not between 0 and 1."},
    {"Transition C.a D.a 1.5 UNGUARDED", "Transition Locations have different Components"},
    {"Transition C.a C.z 1 UNGUARDED", "Unable to find to Location 'C.z'"},
    {"Transition C.a C.b 1 x>1 x+1=2",
     "For Transition between C.a and C.b\n\nReset Condition Error - Left hand side is not a Variable"},
    {"Transition C.a C.b 1 x>1 x=y",
     "For Transition between C.a and C.b\n\nReset Condition Error - Right hand side is not a constant"},
    {"Transition C.a C.b 1 x>1 x>2", "For Transition between C.a and C.b\n\nReset Condition is not an Equality"},
    {"Transition C.a C.b 1 UNGUARDED x", "For Transition between C.a and C.b\n\nReset Condition is not an Operator"},
    {"Transition C.a C.b 1 UNGUARDED x=[1,2]",
     "For Transition between C.a and C.b\n\nReset Condition Error - Left and right hand sides are different types"},
    {"Domain E Interval 0 1\nVariable v Boolean false F", "Unable to find Domain 'F' for Variable 'v'"},
    {"Domain E Interval 0 1\nVariable v Boolean false E", "Boolean Variables 'v' cannot have a Domain"},
    {"Variable v Enumeration false NONE", "Enumeration Variables 'v' must have an EnumerationDomain"},
    {"Domain E Interval 0 1\nVariable v Enumeration false E",
     "Enumeration Variable 'v' has a non-EnumerationDomain 'E'"},
    {"Domain E Enumeration ( p q )\nVariable v Real false E", "Real Variable: v has a non-interval Domain: E"},
    {"Domain E Enumeration ( p q )\nVariable v Interval false E", "Interval Variable 'v' has a non-IntervalDomain 'E'"},
    {"Variable v Integer false NONE", "Unknown type 'Integer' for Variable 'v'"},
    {"Variable x Real false NONE", "There is already a Variable with name 'x'"},
    {"Command go\nCommand go", "There is already a Command with name 'go'"},
    {"Component C", "There is already a Component with name 'C'"},
    {"Location a C", "There already is a Location with name 'C.a'"},
    {"Location a Z", "Unable to find Component 'Z' for Location 'Z.a'"},
    {"Constant k Real 1\nConstant k Real 2", "There is already a constant with name 'k'"},
    {"Constant k Interval 2 1", "An Interval constant can not be empty"},
    {"Constant k Integer 2", "Bad constant type: 'Integer'"},
    {"Constant x Real 2", "There are multiple model entities (Command, Constant, EnumerationDomainElement, or "
                          "Variable) with name 'x'"},
    {"Constraint x=1 C.z", "At the top level Unable to find container Location 'C.z' for Constraint 'x=1'"},
    {"Constraint x=y$ NONE", "In expression 'x=y$': At position 3: Bad character '$'"},
    {"Component 9lives", "Component name '9lives' is not an identifier"},
};

class ModelFileDeclarationTest : public ModelFileTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ModelFileDeclarationTest, CreatorsRefuseBadDeclarations) {
    const std::string text = GetParam().text;
    // Every case here gets a final newline; LAYOUTS shows cases where its absence changes the
    // message.
    const std::string message = loadModel(std::string(BASE) + text + "\n");
    // The bad declaration is the last one, after the seven lines of BASE.
    const std::string last = text.substr(text.rfind('\n') + 1);
    const int line = 8 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // The declaration kind placed in the message is the last line's first word.
    EXPECT_EQ(message, placed(line, last.substr(0, last.find(' ')), GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Refused, ModelFileDeclarationTest, ::testing::ValuesIn(DECLARATIONS), textName);

// Appended to each message about a number the reader cannot read, whether a word, nan, inf, a
// hexadecimal literal or a missing value.
#define NUMBER_HINT " (hint: a number is written as a plain decimal, such as 0.5 or 1e-3)"

const Case LAYOUTS[] = {
    {"Domain E Enumeration (On Off)", "FILE:8: Domain:  Missing '(' before enumeration domain values for domain: E"},
    {"Variable v Real TRUE NONE", "FILE:8: Variable: Invalid Boolean value for State property of Variable: v"},
    {"Transition C.a C.b likely UNGUARDED", "FILE:8: Transition: Read failure" NUMBER_HINT},
    {"Domain E Interval low 1", "FILE:8: Domain: Read failure" NUMBER_HINT},
    {"Constant k Real", "FILE:8: Constant: Read failure" NUMBER_HINT},
    {"Constant k Real nan", "FILE:8: Constant: Read failure" NUMBER_HINT},
    {"Constant k Interval 0 inf", "FILE:8: Constant: Read failure" NUMBER_HINT},
    {"Domain E Interval 0x1 2", "FILE:8: Domain: Read failure" NUMBER_HINT},
    {"Transition C.a C.b nan UNGUARDED", "FILE:8: Transition: Read failure" NUMBER_HINT},
    {"Widget w", "FILE:8: Widget: Unknown Object Type: Widget in model file: FILE"},
    {"Variable", "Unexpected End of file (FILE) before parse completed."},
    {"Constraint x=y NONE Variable", "Unexpected End of file (FILE) before parse completed."},
    {"Variable\n", "FILE:8: Variable: Invalid Boolean value for State property of Variable: "},
    {"Domain E Enumeration ( p q", "FILE:8: Domain: Unexpected End of file (FILE) before parse completed."},
};

class ModelFileLayoutTest : public ModelFileTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ModelFileLayoutTest, LayoutRulesOfTheFile) {
    const std::string file = writeFile(std::string(BASE) + GetParam().text, ".vam");
    std::string expected = GetParam().expected;
    // Every FILE is replaced, since a message such as the unknown object type names the file
    // twice.
    for (auto at = expected.find("FILE"); at != std::string::npos; at = expected.find("FILE")) {
        expected.replace(at, 4, file);
    }
    // The reader is called directly because the expected text needs the name of the file it reads.
    EXPECT_FALSE(m_reader.readModel(*m_model, file));
    EXPECT_EQ(m_reader.getErrorMessage(), expected);
}

INSTANTIATE_TEST_SUITE_P(Refused, ModelFileLayoutTest, ::testing::ValuesIn(LAYOUTS), textName);

TEST_F(ModelFileTest, ConstantsKeepTheirExactValues) {
    ASSERT_EQ(loadModel(std::string(BASE) + "Constant k Real 1e-30\nConstant w Interval 1e-25 2e-25\n"
                                            "Constant h Real 0.5\n"),
              "");
    const auto& names = VexoSystemModel::NameService::getInstance();
    // findConstant returns the constant as a Value; the casts follow the declared types Real and
    // Interval.
    const auto* k = static_cast<const VexoValue::RealValue*>(names.findConstant("k", true, nullptr));
    const auto* w = static_cast<const VexoValue::IntervalValue*>(names.findConstant("w", true, nullptr));
    const auto* h = static_cast<const VexoValue::RealValue*>(names.findConstant("h", true, nullptr));
    ASSERT_TRUE(k != nullptr && w != nullptr && h != nullptr);
    // Exact comparison: each stored double must equal what the same decimal literal gives in C++.
    EXPECT_EQ(k->getMagnitude(), 1e-30);
    EXPECT_EQ(w->getInterval().lower, 1e-25);
    EXPECT_EQ(w->getInterval().upper, 2e-25);
    EXPECT_EQ(h->getMagnitude(), 0.5);
}

TEST_F(ModelFileTest, ThreeTokenConstraintPushesBackTheNextTypeWord) {
    // After the three fields of "x=y NONE" the reader looks for the optional fourth, meets
    // Variable and must hand it back as the next declaration's type word; "C.a TRUE" fills the
    // fourth field, and the last constraint ends the file without a newline.
    ASSERT_EQ(loadModel(std::string(BASE) + "Constraint x=y NONE\nVariable z Real false NONE\n"
                                            "Constraint x=z C.a TRUE\nConstraint y=z NONE"),
              "");
    const auto& constraints = m_model->getConstraints();
    // Only the two constraints declared with NONE are in the top-level list; the one for C.a is
    // kept with its location and is the only assignment.
    ASSERT_EQ(constraints.size(), 2u);
    EXPECT_FALSE(constraints[0]->isAssignment());
    EXPECT_FALSE(constraints[1]->isAssignment());
    const auto* a = VexoSystemModel::NameService::getInstance().findLocation("C.a", true, nullptr);
    ASSERT_EQ(m_model->getConstraints(*a).size(), 1u);
    EXPECT_TRUE(m_model->getConstraints(*a)[0]->isAssignment());
    // z being known shows that the Variable declaration was not swallowed by the constraint before
    // it.
    EXPECT_NE(VexoSystemModel::NameService::getInstance().findVariable("z", true, nullptr), nullptr);
}

class ModelFileEndTest : public ModelFileTest, public ::testing::WithParamInterface<const char*> {};

// A last line without a newline and a file ending in a blank line both load.
TEST_P(ModelFileEndTest, FinalNewlineIsOptional) { EXPECT_EQ(loadModel(std::string(BASE) + GetParam()), ""); }

INSTANTIATE_TEST_SUITE_P(Ends, ModelFileEndTest, ::testing::Values("Command go", "Command go\n\n"),
                         [](const auto& info) { return caseName(info.index, info.param); });

TEST_F(ModelFileTest, ReaderPicksTheFormatByExactExtension) {
    // Extensions are compared case-sensitively, and a name without an extension reports an empty
    // one.
    EXPECT_FALSE(m_reader.readModel(*m_model, "model.VAM"));
    EXPECT_EQ(m_reader.getErrorMessage(), "Unrecognized model file extension: '.VAM'");
    EXPECT_FALSE(m_reader.readModel(*m_model, "model"));
    EXPECT_EQ(m_reader.getErrorMessage(), "Unrecognized model file extension: ''");
    // A known extension passes format selection, so the failure comes from opening the file.
    EXPECT_FALSE(m_reader.readModel(*m_model, "/nonexistent/model.vam"));
    EXPECT_EQ(m_reader.getErrorMessage(), "Unable to open model file: /nonexistent/model.vam");
    // The harness reader gives null for an unknown extension, with a message in the same pattern.
    EXPECT_EQ(m_reader.initializeModel(*m_model, "run.txt"), nullptr);
    EXPECT_EQ(m_reader.getErrorMessage(), "Unrecognized harness file extension: '.txt'");
}

// The clash is found at the second element: neither the domain nor its first element may stay behind.
TEST_F(ModelFileTest, RefusedElementNameLeavesNoPartOfTheDomain) {
    // P.off is declared first, so the clash appears only when the domain's second element, off, is
    // created.
    const std::string message =
        loadModel("Component P\nVariable P.off Real false NONE\nDomain Mode Enumeration ( on off )\n");
    EXPECT_EQ(
        message,
        placed(3, "Domain",
               "Unqualified name (off) of entity 'P.off' clashes with unqualified name (off) of enumeration domain "
               "element 'Mode.off'"));
    const auto& names = VexoSystemModel::NameService::getInstance();
    // Neither the model nor the name service may keep the domain, its first element Mode.on, or on
    // as an element name.
    EXPECT_TRUE(m_model->getDomains().empty());
    EXPECT_EQ(names.findDomain("Mode", true, nullptr), nullptr);
    EXPECT_EQ(names.lookupEnumerationDomainElement("Mode.on"), nullptr);
    EXPECT_FALSE(names.isEnumerationDomainElementName("on", false));
}

TEST_F(ModelFileTest, ElementNamesSplitOnlyAtBlanks) {
    using VexoLoaders_Impl::DomainCreator;
    // A run of spaces gives no empty token, while a tab is no separator and stays inside the
    // token.
    EXPECT_EQ(DomainCreator::tokenizeIdentifiers("On  Off"), (std::vector<std::string>{"On", "Off"}));
    EXPECT_EQ(DomainCreator::tokenizeIdentifiers("On\tOff"), (std::vector<std::string>{"On\tOff"}));
}

class ShippedModelFileTest : public ModelFileTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedModelFileTest, ShippedExamplesLoad) {
    // The harness initializes the model it reads, so the model load is asserted first; both files
    // come from the data directory.
    ASSERT_TRUE(m_reader.readModel(*m_model, dataFile(GetParam() + ".vam"))) << m_reader.getErrorMessage();
    m_state.reset(m_reader.initializeModel(*m_model, dataFile(GetParam() + ".vah")));
    EXPECT_NE(m_state, nullptr) << m_reader.getErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedModelFileTest, ::testing::Values("electrical", "tank"),
                         [](const auto& info) { return info.param; });

TEST_F(ModelFileTest, ModelEntitiesAreBuiltAndNamed) {
    // One real T.h with a derivative, an enumeration T.s, a command, an interval constant, a
    // constraint bound to T.n, a free constraint and two transitions, the first guarded and with a
    // reset.
    ASSERT_EQ(loadModel("Domain S Enumeration ( up down )\nComponent T\nLocation T.n T\nLocation T.f T\n"
                        "Variable T.h Real true NONE\nVariable T.s Enumeration false S\nCommand T.go\n"
                        "Constant T.k Interval 0 1.5\n"
                        "Constraint T.hD=T.k*T.h T.n true\nConstraint T.s=up NONE\n"
                        "Transition T.n T.f 1 T.h>=10 T.h=10\nTransition T.f T.n 0.25 UNGUARDED\n"),
              "");
    const auto& names = VexoSystemModel::NameService::getInstance();
    EXPECT_EQ(m_model->getComponents().size(), 1u);
    // Three variables: T.h, T.s and T.hD, the derivative created for T.h by its true flag.
    EXPECT_EQ(m_model->getVariables().size(), 3u);
    ASSERT_NE(names.findVariable("T.hD", true, nullptr), nullptr);
    EXPECT_EQ(m_model->getVariablePartition().autonomous.size(), 1u);
    // The two declared transitions show up as four in the model's list; the guarded one is at
    // index 2.
    EXPECT_EQ(m_model->getTransitions().size(), 4u);
    const auto* n = names.findLocation("T.n", true, nullptr);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(m_model->getConstraints(*n).size(), 1u);
    // Printing wraps every operand and every operator result in parentheses.
    EXPECT_EQ(m_model->getConstraints(*n)[0]->getExpression()->toString(true), "(T.hD)=((T.k)*(T.h))");
    const auto* guarded = m_model->getTransitions()[2];
    // The guard is found through the name service by its transition, its printed text coming first
    // in the pair.
    EXPECT_EQ(names.findTransitionGuard(*guarded).first, "(T.h)>=(10)");
    ASSERT_EQ(guarded->getResets().size(), 1u);
    std::ostringstream reset;
    reset << *guarded->getResets().begin()->second;
    // The single reset value is the constant 10 from T.h=10.
    EXPECT_EQ(reset.str(), "10");
}

TEST_F(ModelFileTest, ResetTakesACommandsValueFromTheBindings) {
    ASSERT_EQ(loadModel("Component T\nLocation T.n T\nLocation T.f T\nVariable T.on Boolean false NONE\n"
                        "Command T.go\nTransition T.n T.f 1 UNGUARDED T.on=T.go\n"),
              "");
    const auto* go = VexoSystemModel::NameService::getInstance().findCommand("T.go", true, nullptr);
    const auto* transition = m_model->getTransitions().back();
    ASSERT_EQ(transition->getResets().size(), 1u);
    // The reset for T.on=T.go is a Boolean value of its own, not the object the model's bindings
    // hold for the command.
    const VexoValue::Value* reset = transition->getResets().begin()->second;
    EXPECT_EQ(reset->getType(), VexoValue::BOOLEAN);
    EXPECT_NE(reset, m_model->getBindings().get(*go));
}

} // namespace

namespace {

// Added when blanks split an expression across fields, as in x = y or x >= 1.
#define BLANKS_HINT                                                                                                    \
    " (hint: blanks separate the fields of a declaration, so an expression is written without blanks, such as x>=0)"
// Added when a declaration lacks a field and the first word of the next declaration fills it.
#define MISSING_HINT " (hint: a field of this declaration is missing, so the next word was read in its place)"

// The mistakes newcomers make most: each message keeps its text, says where, and hints at the cause.
const Case MISTAKES[] = {
    {"Transition C.a C.b 0.5% UNGUARDED", "FILE:8: Transition: Read failure" NUMBER_HINT},
    {"Constant half Real 1/2", "FILE:8: Constant: Read failure" NUMBER_HINT},
    {"Constraint x = y NONE", "FILE:8: Constraint: Location name '=' is not an identifier" BLANKS_HINT},
    {"Transition C.a C.b 0.1 x >= 1 NONE", "FILE:8: Transition: In expression '>=': syntax error" BLANKS_HINT},
    {"Component Pump\n\nVariable Pump.q Real false\nVariable Pump.r Real false NONE",
     "FILE:10: Variable: Unable to find Domain 'Variable' for Variable 'Pump.q'" MISSING_HINT},
};

class ModelFileMistakeTest : public ModelFileTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ModelFileMistakeTest, MessagesSayFileLineDeclarationAndHint) {
    const std::string file = writeFile(std::string(BASE) + GetParam().text + "\n", ".vam");
    std::string expected = GetParam().expected;
    // Only the first FILE is replaced, as each of these messages names the file once, at its
    // start.
    expected.replace(expected.find("FILE"), 4, file);
    EXPECT_FALSE(m_reader.readModel(*m_model, file));
    EXPECT_EQ(m_reader.getErrorMessage(), expected);
}

INSTANTIATE_TEST_SUITE_P(Newcomers, ModelFileMistakeTest, ::testing::ValuesIn(MISTAKES), textName);

} // namespace
