#ifndef ZEL_MESSAGESCANNER_H
#define ZEL_MESSAGESCANNER_H

// The generated scanner has already included the lexer base under our prefix.
#if !defined(yyFlexLexerOnce)
#define yyFlexLexer zelMsgFlexLexer
#include <FlexLexer.h>
#undef yyFlexLexer
#endif

#include "MessageParser.tab.hh"

namespace Zel {

// Tokenizer of the records' text form; tracks the location of each token.
class MessageScanner : public zelMsgFlexLexer {
public:
    explicit MessageScanner(std::istream* in, std::ostream* echo = nullptr);

    // Names the input in the locations handed out; the name must outlive the scanner.
    void setStreamName(const std::string* name);

    int lex(MessageParser::semantic_type* yylval, MessageParser::location_type* yylloc);

private:
    int scan(MessageParser::semantic_type* yylval, MessageParser::location_type* yylloc);
    bool plainSensorRecord(MessageParser::semantic_type* yylval);
    char* skipBlanks(char* at, char* end);
    int located(int kind, MessageParser::location_type* yylloc) const;
    int character(MessageParser::location_type* yylloc) const;
    void takeString();
    // A quoted string may span lines; its end is counted from its last newline.
    void followNewlines();

    MessageParser::location_type m_location;
    // True before the first token and after each record's ';'.
    bool m_atRecordStart = true;
};

} // namespace Zel

#endif
