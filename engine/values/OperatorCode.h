/*
 * Numbers the operators so that ranges of values form classes: the arity, logical, relational and
 * arithmetic tests compare a code with these bounds, and the print and inverse tables are indexed
 * by the code. Reordering or inserting a value therefore changes every classification.
 */
#pragma once

#include <string>

namespace VexoExpressionTreeNodes_Impl {

// Binary codes come first (0 to 13), then unary ones (14 to 22); END_OF_OPERATORS closes the list.
enum OperatorCode {
    IFTHEN = 0,
    OR = 1,
    AND = 2,
    EQUAL = 3,
    UNEQUAL = 4,
    GE = 5,
    GT = 6,
    LE = 7,
    LT = 8,
    PLUS = 9,
    MINUS = 10,
    MULTIPLY = 11,
    DIVIDE = 12,
    EXPONENTIATE = 13,
    UNARY_PLUS = 14,
    UNARY_MINUS = 15,
    SIN = 16,
    ASIN = 17,
    COS = 18,
    ACOS = 19,
    TAN = 20,
    ATAN = 21,
    NOT = 22,
    END_OF_OPERATORS = 23
};

unsigned arity(OperatorCode code);
bool logical(OperatorCode code);
bool relational(OperatorCode code);
bool arithmetic(OperatorCode code);
bool enumeration(OperatorCode code);
bool commutative(OperatorCode code);
bool invertible(OperatorCode code);
OperatorCode arithmeticInverse(OperatorCode code);
std::string opcodeToString(OperatorCode code);

} // namespace VexoExpressionTreeNodes_Impl
