/*
 * Tests the constraint expression parser against a small flat model. Precedence and associativity
 * are checked through the fully bracketed printed tree. Other tests pin the exact lexical, syntax
 * and operand-kind messages, and how element names shared by two enumeration domains resolve.
 * Further tests cover the nesting-depth limit, a number too large to convert, and the clearing of
 * parser state between calls. A second fixture checks scoped name lookup in a nested loader, and
 * that only a flat loader accepts dotted names.
 */
#include <stdexcept>

#include "loading/ConstraintParser.h"
#include "loading/SystemModelLoader.h"
#include "model/NameService.h"
#include "testing/LoadingFixture.h"
#include "values/ConstantOperandNode.h"
#include "values/EnumerationValue.h"
#include "values/ExpressionNode.h"
#include "values/OperatorNode.h"

namespace {

using VexoExpressionTreeNodes::ExpressionNode;

class ConstraintParserTest : public LoadingFixture {
protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        // The second argument true makes this a flat loader, as the flat loader in the last test
        // also shows.
        m_loader = std::make_unique<VexoLoaders::SystemModelLoader>(*m_model, true);
        // Mode and Valve both have an element named open, which the retry test relies on. The k
        // constant and the start command give the other operand kinds.
        m_loader->createEnumerationDomain("Mode", "on off open ");
        m_loader->createEnumerationDomain("Valve", "open shut ");
        for (const char* name : {"x", "y", "z"}) {
            m_loader->createVariable(name, "Real", false, "");
        }
        m_loader->createVariable("b", "Boolean", false, "");
        m_loader->createVariable("mode", "Enumeration", false, "Mode");
        m_loader->createVariable("valve", "Enumeration", false, "Valve");
        m_loader->createCommand("start");
        m_loader->createConstant("k", "Real", "2");
    }

    void TearDown() override {
        // The loader is released before the fixture's own teardown runs.
        m_loader.reset();
        LoadingFixture::TearDown();
    }

    std::unique_ptr<ExpressionNode> parse(const std::string& text) {
        // The test takes ownership of the returned tree and frees it when the unique_ptr goes.
        return std::unique_ptr<ExpressionNode>(
            VexoLoaders::ConstraintParser::parse(text, *m_model, m_loader->getSymbolTable(), nullptr));
    }

    // The printed tree, or the error message.
    std::string outcome(const std::string& text) {
        try {
            return parse(text)->toString(true);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    }

    std::unique_ptr<VexoLoaders::SystemModelLoader> m_loader;
};

struct Case {
    const char* text;
    const char* expected;
};

// toString(true) brackets every operand, so the tree's shape can be read. "- x ^ 2" gives
// (-(x))^(2), so unary minus binds tighter than ^. ^ groups to the right, while - and => group to
// the left. Function names match in any letter case and print in lower case. True and false print
// capitalised, and a unary + leaves no node.
TEST_F(ConstraintParserTest, PrecedenceAndAssociativityShapeTheTree) {
    const Case cases[] = {
        {"x - 1", "(x)-(1)"},
        {"b => b => b", "((b)=>(b))=>(b)"},
        {"x ^ y ^ z", "(x)^((y)^(z))"},
        {"- x ^ 2", "(-(x))^(2)"},
        {"b = x < y", "(b)=((x)<(y))"},
        {"! b & b", "(!(b))&(b)"},
        {"b | b & b", "(b)|((b)&(b))"},
        {"x + y * z", "(x)+((y)*(z))"},
        {"x - y - z", "((x)-(y))-(z)"},
        {"- - x", "-(-(x))"},
        {"+x", "x"},
        {"SIN(x) + Asin(y)", "(sin(x))+(asin(y))"},
        {"x = 1 => b", "((x)=(1))=>(b)"},
        {"k * x", "(k)*(x)"},
        {"start & b", "(start)&(b)"},
        {"True", "True"},
        {"false | b", "(False)|(b)"},
        {"[-1, 2.5] >= x", "([-1,2.50000000000000000000])>=(x)"},
        {"mode + 2", "(mode)+(2)"},
        {"1.5*x", "(1.50000000000000000000)*(x)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.text), c.expected) << c.text;
    }
}

// Only the first error reaches the message. Positions count tokens, not characters: in "x = 3 #
// 4", the # comes after x, = and 3, so it is at position 3. Some malformed numbers are refused by
// the lexer as identifiers, such as "1e5". Others, such as "1.5x", only fail in the grammar.
TEST_F(ConstraintParserTest, LexicalAndSyntaxErrorsCarryTheFirstMessage) {
    const Case cases[] = {
        {"x-1", "In expression 'x-1': syntax error"},
        {"", "In expression '': syntax error"},
        {"1e5", "In expression '1e5': At position 0: ill-formed identifier '1e5'"},
        {"x = 3 # 4", "In expression 'x = 3 # 4': At position 3: character '#' cannot appear"},
        {"sin(x) + 1 $ 2", "In expression 'sin(x) + 1 $ 2': At position 5: Bad character '$'"},
        {"cos(x) + ? $", "In expression 'cos(x) + ? $': At position 4: character '?' cannot appear"},
        {"x = a.", "In expression 'x = a.': At position 2: ill-formed identifier 'a.'"},
        {"x = a..b", "In expression 'x = a..b': At position 2: ill-formed identifier 'a..b'"},
        {".a = x", "In expression '.a = x': At position 0: ill-formed identifier '.a'"},
        {"x.y.1", "In expression 'x.y.1': At position 0: ill-formed identifier 'x.y.'"},
        {"x = 1a.b", "In expression 'x = 1a.b': At position 2: ill-formed identifier '1a.b'"},
        {"1.5x", "In expression '1.5x': syntax error"},
        {"x\r= 1", "In expression 'x\r= 1': At position 1: Bad character '\r'"},
        {"[ - 1, 2] = x", "In expression '[ - 1, 2] = x': syntax error"},
        {"b =>= b", "In expression 'b =>= b': syntax error"},
        {"x y", "In expression 'x y': syntax error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.text), c.expected) << c.text;
    }
}

// These errors come from checking operand kinds in a parsed tree. "x >= y > z" fails on > because
// x >= y is Boolean. TRUE and sinx are neither literals nor functions, so they fall through to
// name lookup, whose message lists every kind of name it tried.
TEST_F(ConstraintParserTest, OperandKindsAreCheckedWithTheirMessages) {
    const std::string unknown = " command, constant, enumeration domain element or variable";
    const Case cases[] = {
        {"x + true", "In expression 'x + true': Attempt to apply binary arithmetic operator '+' to boolean operand"},
        {"mode * 2",
         "In expression 'mode * 2': Attempt to apply invalid binary arithmetic operator '*' to enumeration operand"},
        {"-b", "In expression '-b': Attempt to apply unary arithmetic operator '-' to non-numeric operand'"},
        {"+b", "In expression '+b': Attempt to apply unary arithmetic operator '+' to non-numeric operand'"},
        {"tan(start)", "In expression 'tan(start)': Attempt to apply unary arithmetic operator 'tan' to "
                       "non-numeric operand'"},
        {"b | x", "In expression 'b | x': Attempt to apply logical operator '|' to non-logical operand"},
        {"!x", "In expression '!x': Attempt to apply logical operator '!' to non-logical operand"},
        {"x >= y > z", "In expression 'x >= y > z': Attempt to apply relational operator '>' to non-numeric operand"},
        {"mode = valve", "In expression 'mode = valve': Attempt to apply equality operator '=' to uncomparable "
                         "operands"},
        {"x != b", "In expression 'x != b': Attempt to apply equality operator '!=' to uncomparable operands"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(outcome("TRUE"), "In expression 'TRUE': Identifier 'TRUE' is not the name of a " + unknown);
    EXPECT_EQ(outcome("sinx > 1"), "In expression 'sinx > 1': Identifier 'sinx' is not the name of a " + unknown);
}

// The casts hold only for a tree shaped like (valve)=(open), with an enumeration constant as the
// right child.
const VexoValue::EnumerationDomainElement* rightElement(const ExpressionNode& tree) {
    const auto& op = static_cast<const VexoExpressionTreeNodes::OperatorNode&>(tree);
    const auto& constant = dynamic_cast<const VexoExpressionTreeNodes::ConstantOperandNode&>(*op.getRightChild());
    return static_cast<const VexoValue::EnumerationValue&>(*constant.getValue()).anElement();
}

TEST_F(ConstraintParserTest, SharedElementNamesAreRetriedInTheVariablesDomain) {
    const auto& names = VexoSystemModel::NameService::getInstance();
    const auto* valveOpen = names.lookupEnumerationDomainElement("Valve.open");
    const auto* modeOpen = names.lookupEnumerationDomainElement("Mode.open");
    // The first element named open belongs to Mode; the retry finds Valve's.
    for (const char* text : {"valve = open", "open = valve"}) {
        // Both operand orders print with the variable on the left, so either order yields the same
        // tree.
        auto tree = parse(text);
        EXPECT_EQ(tree->toString(true), "(valve)=(open)") << text;
        EXPECT_EQ(rightElement(*tree), valveOpen) << text;
    }
    EXPECT_EQ(rightElement(*parse("mode != open")), modeOpen);
    // on belongs only to Mode, so it cannot be retried in Valve, and the comparison is refused.
    EXPECT_EQ(outcome("valve = on"),
              "In expression 'valve = on': Attempt to apply equality operator '=' to uncomparable operands");
}

// 2000 nested brackets still parse. 12000 exhaust the parser stack, which is reported as "memory
// exhausted".
TEST_F(ConstraintParserTest, ParserStackIsLimited) {
    const std::string shallow = std::string(2000, '(') + "x" + std::string(2000, ')');
    EXPECT_EQ(outcome(shallow), "x");
    const std::string deep = std::string(12000, '(') + "x" + std::string(12000, ')');
    EXPECT_EQ(outcome(deep), "In expression '" + deep + "': memory exhausted");
}

TEST_F(ConstraintParserTest, NumberOutOfRangeIsReported) {
    // One followed by 400 zeros is far beyond the largest double. The lexer accepts it, but the
    // conversion fails.
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(outcome("x = " + huge), "In expression 'x = " + huge + "': Unable to parse number accepted by lexer");
}

// A failed parse must leave neither its message nor a partial tree in the parser's global state
// for the next call.
TEST_F(ConstraintParserTest, StateIsClearedBetweenParses) {
    EXPECT_THROW(parse("x = 3 # 4"), std::runtime_error);
    EXPECT_EQ(outcome("x = 3"), "(x)=(3)");
    EXPECT_EQ(VexoLoaders_Impl::getParseErrorMessage(), "");
    EXPECT_EQ(VexoLoaders_Impl::getParseTreeRoot(), nullptr);
}

class ScopedLookupTest : public LoadingFixture {};

TEST_F(ScopedLookupTest, ComponentScopeIsSearchedBeforeTheTopLevel) {
    // A nested loader. The speed variable and start command created between createComponent and
    // endComponent belong to pump; the later ones belong to the top level.
    VexoLoaders::SystemModelLoader loader(*m_model, false);
    const auto* pump = loader.createComponent("pump", nullptr);
    loader.createVariable("speed", "Real", false, "");
    loader.createCommand("start");
    loader.endComponent();
    loader.createVariable("speed", "Real", false, "");
    loader.createVariable("level", "Real", false, "");
    loader.createCommand("start");
    auto text = [&](const std::string& expression) {
        std::unique_ptr<ExpressionNode> tree(
            VexoLoaders::ConstraintParser::parse(expression, *m_model, loader.getSymbolTable(), pump));
        return tree->toString(true);
    };
    // With pump as scope, speed resolves to pump's own variable. level is absent from pump and
    // resolves at the top level.
    EXPECT_EQ(text("speed > level"), "(pump.speed)>(level)");
    // A bare start resolves to the top-level command even though pump has one too, so pump's
    // command has to be written pump.start.
    EXPECT_EQ(text("start"), "start");
    EXPECT_EQ(text("pump.start"), "pump.start");
}

TEST_F(ScopedLookupTest, NestedNamesMustBePlainIdentifiers) {
    VexoLoaders::SystemModelLoader nested(*m_model, false);
    try {
        // The nested loader refuses a dotted name, while the flat loader below accepts the same
        // name as written.
        nested.createVariable("pump.speed", "Real", false, "");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Variable name 'pump.speed' is not an identifier");
    }
    VexoLoaders::SystemModelLoader flat(*m_model, true);
    EXPECT_NE(flat.createVariable("pump.speed", "Real", false, ""), nullptr);
}

} // namespace
