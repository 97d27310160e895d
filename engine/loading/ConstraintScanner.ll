%{
// Longest-match scanner of the constraint expression language. Between two
// rules matching the same length the earlier one wins, which is what keeps
// "sin", "true" and plain identifiers ahead of the ill-formed run rules.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "loading/ConstraintParserState.h"
#include "ConstraintGrammar.hpp"

#define YY_DECL int vexoConstraintlex()

namespace {

void count() { VexoLoaders_Impl::incrementCharacterPosition(static_cast<int>(vexoConstraintleng)); }

std::string positionPrefix()
{
    return "At position " + std::to_string(VexoLoaders_Impl::getCharacterPosition()) + ": ";
}

int function(int code)
{
    vexoConstraintlval.code = code;
    return FUNCTION;
}

int truth(bool value)
{
    count();
    vexoConstraintlval.truth = value;
    return TRUTH;
}

int number()
{
    errno = 0;
    vexoConstraintlval.number = std::strtod(vexoConstrainttext, nullptr);
    if (errno == ERANGE)
        VexoLoaders_Impl::reportParseError("Unable to parse number accepted by lexer");
    count();
    return NUMBER;
}

int identifier()
{
    count();
    vexoConstraintlval.text = VexoLoaders_Impl::storeIdentifier(vexoConstrainttext);
    return IDENTIFIER;
}

// An ill-formed identifier ends the input: nothing after it can be trusted.
int illFormed()
{
    VexoLoaders_Impl::reportParseError(VexoLoaders_Impl::badIdentifierMessage(vexoConstrainttext));
    return 0;
}

int rejected(const std::string& what)
{
    VexoLoaders_Impl::reportParseError(positionPrefix() + what);
    count();
    return INVALID;
}

}  // namespace
%}

%option prefix="vexoConstraint"
%option noyywrap nounput noinput never-interactive 8bit nodefault

NAME    [A-Za-z_][A-Za-z0-9_]*

%%

[ \t\n]+                    { }
"=>"                        { count(); return IMPLIES; }
"!="                        { count(); return NOT_EQUAL; }
">="                        { count(); return GREATER_EQUAL; }
"<="                        { count(); return LESS_EQUAL; }
"^"                         { return '^'; }
[=><!&|+\-*/()\[\],]        { count(); return vexoConstrainttext[0]; }
(?i:sin)                    { return function(16); }
(?i:asin)                   { return function(17); }
(?i:cos)                    { return function(18); }
(?i:acos)                   { return function(19); }
(?i:tan)                    { return function(20); }
(?i:atan)                   { return function(21); }
"true"|"True"               { return truth(true); }
"false"|"False"             { return truth(false); }
{NAME}(\.{NAME})*           { return identifier(); }
-?([0-9]+(\.[0-9]+)?|\.[0-9]+) { return number(); }
{NAME}(\.+{NAME})*\.*       { return illFormed(); }
\.+{NAME}(\.+{NAME})*\.*    { return illFormed(); }
[0-9]+[A-Za-z_][A-Za-z0-9_]*(\.+{NAME})*\.* { return illFormed(); }
[\"#':;?@\\`{}~]            { return rejected(std::string("character '") + vexoConstrainttext[0] + "' cannot appear"); }
.                           { return rejected(std::string("Bad character '") + vexoConstrainttext[0] + "'"); }

%%

namespace VexoLoaders_Impl {

namespace {
YY_BUFFER_STATE g_buffer = nullptr;
}

void beginScanning(const std::string& text)
{
    endScanning();
    g_buffer = vexoConstraint_scan_bytes(text.data(), static_cast<int>(text.size()));
}

void endScanning()
{
    if (g_buffer != nullptr)
        vexoConstraint_delete_buffer(g_buffer);
    g_buffer = nullptr;
}

}  // namespace VexoLoaders_Impl
