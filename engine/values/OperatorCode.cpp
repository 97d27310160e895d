/*
 * Classifies operator codes by their position in the enumeration: arity, the logical, relational
 * and arithmetic ranges, commutativity and invertibility. It also keeps a table of arithmetic
 * inverses and a table of printed symbols, both indexed directly by code.
 */
#include "values/OperatorCode.h"

namespace VexoExpressionTreeNodes_Impl {

namespace {

const char* const PRINT_NAMES[] = {"=>", "|", "&", "=", "!=",  ">=",   ">",   "<=",   "<",   "+",    "-", "*",
                                   "/",  "^", "+", "-", "sin", "asin", "cos", "acos", "tan", "atan", "!"};

// PLUS and MINUS undo each other, as do MULTIPLY and DIVIDE and each trigonometric function and
// its arc form; UNARY_MINUS and END_OF_OPERATORS map to themselves, and the rest map to
// UNARY_PLUS.
const OperatorCode INVERSES[] = {UNARY_PLUS, UNARY_PLUS, UNARY_PLUS, UNARY_PLUS,  UNARY_PLUS, UNARY_PLUS,
                                 UNARY_PLUS, UNARY_PLUS, UNARY_PLUS, MINUS,       PLUS,       DIVIDE,
                                 MULTIPLY,   UNARY_PLUS, UNARY_PLUS, UNARY_MINUS, ASIN,       SIN,
                                 ACOS,       COS,        ATAN,       TAN,         UNARY_PLUS, END_OF_OPERATORS};

bool inList(OperatorCode code) { return code >= IFTHEN && code <= END_OF_OPERATORS; }

} // namespace

unsigned arity(OperatorCode code) {
    if (code < IFTHEN || code > END_OF_OPERATORS) {
        // Codes outside the list report 4, which OperatorNode::invariant rejects as neither 1 nor
        // 2.
        return 4;
    }
    return code <= EXPONENTIATE ? 2 : 1;
}

bool logical(OperatorCode code) { return code == IFTHEN || code == OR || code == AND || code == NOT; }

bool relational(OperatorCode code) { return code >= EQUAL && code <= LT; }

bool arithmetic(OperatorCode code) { return (code >= PLUS && code <= ATAN) || code == END_OF_OPERATORS; }

bool enumeration(OperatorCode code) { return code == PLUS; }

bool commutative(OperatorCode code) {
    return code == OR || code == AND || code == EQUAL || code == UNEQUAL || code == PLUS || code == MULTIPLY;
}

// Every unary code lies above PLUS, so this holds exactly for PLUS through END_OF_OPERATORS.
bool invertible(OperatorCode code) { return inList(code) && (arity(code) == 1 || code >= PLUS); }

OperatorCode arithmeticInverse(OperatorCode code) {
    if (code < PLUS || code > END_OF_OPERATORS) {
        return UNARY_PLUS;
    }
    return INVERSES[code];
}

std::string opcodeToString(OperatorCode code) {
    if (code < IFTHEN || code > NOT) {
        return "";
    }
    return PRINT_NAMES[code];
}

} // namespace VexoExpressionTreeNodes_Impl
