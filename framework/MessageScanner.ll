%{
// Tokens of the records' text form. Where several rules match the same
// longest text, the earlier rule wins: keywords and Booleans before names.
#include <zel/MessageScanner.h>

#include <cstdlib>

#include <zel/QuotedText.h>
#include <zel/SensorRecordReader.h>

using token = Zel::MessageParser::token;

#undef YY_DECL
#define YY_DECL int Zel::MessageScanner::scan(Zel::MessageParser::semantic_type* yylval, \
                                         Zel::MessageParser::location_type* yylloc)
#define YY_USER_ACTION m_location.columns(yyleng);
// Each refill inside a token rescans the token so far: filling the whole buffer, which doubles
// when a token outgrows it, keeps a long string linear instead of one rescan per few kilobytes.
#define YY_READ_BUF_SIZE (1 << 30)
%}

%option c++ prefix="zelMsg" yyclass="Zel::MessageScanner"
%option noyywrap nounput nodefault batch never-interactive 8bit warn debug
/* Full tables: a larger scanner, but fewer steps per byte. */
%option full

DIGITS    [0-9]+
EXPONENT  [eE][+-]?{DIGITS}

%%

%{
    m_location.step();
%}

"command"           { return located(token::COMMAND, yylloc); }
"sensors"           { return located(token::SENSORS, yylloc); }
"error"             { return located(token::ERROR, yylloc); }
"scenarioStatus"    { return located(token::SCENARIO_STATUS, yylloc); }
"profilingInfo"     { return located(token::PROFILING_INFO, yylloc); }
"diagnosis"         { return located(token::DIAGNOSIS, yylloc); }
"recoveryInfo"      { return located(token::RECOVERY_INFO, yylloc); }
"commands"          { return located(token::COMMANDS, yylloc); }
"faults"            { return located(token::FAULTS, yylloc); }
"cost"              { return located(token::COST, yylloc); }
"faultInjection"    { return located(token::FAULT_INJECTION, yylloc); }
"detection"         { return located(token::DETECTION, yylloc); }
"isolation"         { return located(token::ISOLATION, yylloc); }
"candidates"        { return located(token::CANDIDATES, yylloc); }
"weight"            { return located(token::WEIGHT, yylloc); }
"weights"           { return located(token::WEIGHTS, yylloc); }
"notes"             { return located(token::NOTES, yylloc); }
"isInjection"       { return located(token::IS_INJECTION, yylloc); }
"fault"             { return located(token::FAULT, yylloc); }
"parameters"        { return located(token::PARAMETERS, yylloc); }
"maxMem"            { return located(token::MAX_MEM, yylloc); }
"cpuTime"           { return located(token::CPU_TIME, yylloc); }
"scenarioInfo"      { return located(token::SCENARIO_INFO, yylloc); }
"scenarioName"      { return located(token::SCENARIO_NAME, yylloc); }
"system"            { return located(token::SYSTEM, yylloc); }
"systemVersion"     { return located(token::SYSTEM_VERSION, yylloc); }
"daName"            { return located(token::DA_NAME, yylloc); }
"daVersion"         { return located(token::DA_VERSION, yylloc); }
"frameworkVersion"  { return located(token::FRAMEWORK_VERSION, yylloc); }
"scenarioLength"    { return located(token::SCENARIO_LENGTH, yylloc); }

"@"{DIGITS} {
    yylval->emplace<std::int64_t>(std::strtoll(yytext + 1, nullptr, 10));
    return located(token::TIMESTAMP, yylloc);
}

[+-]?{DIGITS} {
    yylval->emplace<MessageBuilder::Integer>(MessageBuilder::integer(yytext));
    return located(token::INTEGER, yylloc);
}

[+-]?{DIGITS}"."{DIGITS}{EXPONENT}?|[+-]?{DIGITS}{EXPONENT}|"."{DIGITS}{EXPONENT}? {
    yylval->emplace<double>(std::strtod(yytext, nullptr));
    return located(token::DOUBLE, yylloc);
}

"true"|"false" {
    yylval->emplace<bool>(yytext[0] == 't');
    return located(token::BOOLEAN, yylloc);
}

[A-Za-z][A-Za-z0-9_.\-]* {
    yylval->emplace<std::string>(yytext, yyleng);
    return located(token::NAME, yylloc);
}

'([^']|\\')*' {
    takeString();
    followNewlines();
    yylval->emplace<std::string>(yytext + 1, yyleng - 2);
    return located(token::STRING, yylloc);
}

[ \t\r]+    { m_location.step(); }

\n          { m_location.lines(1); m_location.step(); }

.           { return character(yylloc); }

<<EOF>>     { return located(token::END, yylloc); }

%%

namespace Zel {

MessageScanner::MessageScanner(std::istream* in, std::ostream* echo) : zelMsgFlexLexer(in, echo) {}

void MessageScanner::setStreamName(const std::string* name) { m_location.initialize(name); }

int MessageScanner::lex(MessageParser::semantic_type* yylval, MessageParser::location_type* yylloc) {
    if (m_atRecordStart && yy_c_buf_p != nullptr && plainSensorRecord(yylval)) {
        return located(token::SENSOR_RECORD, yylloc);
    }
    int kind = scan(yylval, yylloc);
    m_atRecordStart = kind == ';';
    return kind;
}

// Between records, a plain sensor line is read whole from the buffered text
// when all of it is there; the scanner's own rules read everything else.
bool MessageScanner::plainSensorRecord(MessageParser::semantic_type* yylval) {
    *yy_c_buf_p = yy_hold_char;
    char* end = YY_CURRENT_BUFFER_LVALUE->yy_ch_buf + yy_n_chars;
    char* at = skipBlanks(yy_c_buf_p, end);
    SensorRecordReader reader(at, end);
    std::unique_ptr<ZelData> record = reader.read();
    bool read = record != nullptr;
    if (read) {
        m_location.columns(static_cast<int>(reader.length()));
        at += reader.length();
        yylval->emplace<std::unique_ptr<ZelData>>(std::move(record));
    }
    yy_c_buf_p = at;
    yy_hold_char = *at;
    return read;
}

// Blanks and line ends before a record, counted as the scanner's rules count them.
char* MessageScanner::skipBlanks(char* at, char* end) {
    for (; at != end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n'); ++at) {
        if (*at == '\n') {
            m_location.lines(1);
        } else {
            m_location.columns(1);
        }
    }
    m_location.step();
    return at;
}

int MessageScanner::located(int kind, MessageParser::location_type* yylloc) const {
    *yylloc = m_location;
    return kind;
}

// Any other character is its own token kind; a NUL byte would read as the
// end of input, so it is reported as an undefined token instead.
int MessageScanner::character(MessageParser::location_type* yylloc) const {
    unsigned char c = static_cast<unsigned char>(yytext[0]);
    return located(c == 0 ? static_cast<int>(token::YYUNDEF) : c, yylloc);
}

// The longest match may run past a closing backslash-quote into the next
// string; what lies beyond the string's real end goes back to the input.
void MessageScanner::takeString() {
    const std::size_t length = QuotedText::stringLength(std::string_view(yytext, yyleng));
    if (length == static_cast<std::size_t>(yyleng)) {
        return;
    }
    yyless(static_cast<int>(length));
    m_location.end = m_location.begin;
    m_location.columns(yyleng);
}

void MessageScanner::followNewlines() {
    const char* last = static_cast<const char*>(memrchr(yytext, '\n', yyleng));
    if (last == nullptr) {
        return;
    }
    int lines = 0;
    for (const char* c = yytext; c <= last; ++c) {
        lines += *c == '\n';
    }
    m_location.lines(lines);
    m_location.columns(static_cast<int>(yytext + yyleng - last - 1));
}

}  // namespace Zel
