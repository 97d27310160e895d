/*
 * Tests the SAX parser by writing small documents to files and recording the events a handler
 * receives, with RecordingHandler serving as both document and error handler. Errors reach the
 * tests as runtime_error, and unplaced strips their file-and-line prefix before comparison.
 * LenientHandler returns from fatalError, which shows that the parser stops by throwing even then.
 * The last test reads AttributeList directly: names come back sorted, and reads past the end or of
 * absent names give empty strings.
 */
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "loading/AttributeList.h"
#include "loading/HandlerBase.h"
#include "loading/SAXParser.h"
#include "loading/tests/XmlFixture.h"

namespace {

using VexoReaders_Impl::AttributeList;
using VexoReaders_Impl::HandlerBase;
using VexoReaders_Impl::SAXParser;

// Writes down every event the parser delivers, attributes in the list's own order.
class RecordingHandler : public HandlerBase {
public:
    void startDocument() override { events.push_back("begin"); }
    void endDocument() override { events.push_back("end"); }
    // Attributes are written in the list's index order, which is by name. Values are unquoted, so
    // an empty value shows as "b=".
    void startElement(const std::string& name, AttributeList& attributes) override {
        std::string event = "<" + name;
        for (unsigned i = 0; i < attributes.getLength(); ++i) {
            event += " " + attributes.getName(i) + "=" + attributes.getValue(i);
        }
        events.push_back(event);
    }
    void endElement(const std::string& name) override { events.push_back("/" + name); }

    // Holds one string per event: "begin", "end", "<name" with any attributes, and "/name".
    std::vector<std::string> events;
};

// Returns from fatalError instead of throwing.
class LenientHandler : public RecordingHandler {
public:
    // Keeps the message instead of throwing, so the parser's own stop can be observed.
    void fatalError(const std::exception& exception) override { errors.push_back(exception.what()); }
    std::vector<std::string> errors;
};

class SAXParserTest : public XmlFixture {
protected:
    // The same handler receives document and error events. writeFile puts the text in a file with
    // the given suffix, and that file's path is what the parser opens.
    std::vector<std::string> parse(const std::string& text) {
        SAXParser parser(nullptr, nullptr, nullptr);
        RecordingHandler handler;
        parser.setDocumentHandler(&handler);
        parser.setErrorHandler(&handler);
        parser.parse(writeFile(text, ".xml"));
        return handler.events;
    }

    // Returns the message without its place. The line-number test reads that place afterwards from
    // m_place.
    std::string error(const std::string& text) {
        try {
            parse(text);
        } catch (const std::runtime_error& e) {
            return unplaced(e.what());
        }
        // This distinguishes a parse that succeeded from one whose message came out empty.
        return "no error";
    }
};

TEST_F(SAXParserTest, EventsFollowTheDocument) {
    using Events = std::vector<std::string>;
    // The declaration, DOCTYPE and comment give no events. Attributes come out sorted, <B/> gives
    // both a start and an end event, and spaces around '=' or before '>' are accepted.
    EXPECT_EQ(parse("<?xml version=\"1.0\"?>\n<!DOCTYPE A SYSTEM A.dtd>\n<!-- note -->\n"
                    "<A zeta=\"1\" alpha=\"2\">\n  <B/>\n  <C x = \"y\" ></C>\n</A>\n"),
              (Events{"begin", "<A alpha=2 zeta=1", "<B", "/B", "<C x=y", "/C", "/A", "end"}));
    // An empty file still gives the begin and end events.
    EXPECT_EQ(parse(""), (Events{"begin", "end"}));
    // With a repeated attribute the later value, 2, is kept, and an empty value is kept as empty.
    EXPECT_EQ(parse("<A a=\"1\" a=\"2\" b=\"\"/>"), (Events{"begin", "<A a=2 b=", "/A", "end"}));
    // Spaces after '<' and before the '>' of an end tag are skipped.
    EXPECT_EQ(parse("< A/>\n< A></A >"), (Events{"begin", "<A", "/A", "<A", "/A", "end"}));
}

TEST_F(SAXParserTest, AttributeValuesDecodeFourEntitiesAndKeepEverythingElse) {
    const struct {
        const char* value;
        const char* decoded;
    } cases[] = {
        {"a &lt; b &amp;&amp; c &gt; d", "a < b && c > d"},
        {"say &quot;hi&quot;", "say \"hi\""},
        {"raw < and > stay", "raw < and > stay"},
        {"two\nlines\tand tab", "two\nlines\tand tab"},
        {"'single'", "'single'"},
    };
    // Each value sits in a lone self-closing element, so exactly four events come back (begin,
    // start, end, end) and the second one carries the decoded value.
    for (const auto& c : cases) {
        const auto events = parse(std::string("<A v=\"") + c.value + "\"/>");
        ASSERT_EQ(events.size(), 4u) << c.value;
        EXPECT_EQ(events[1], std::string("<A v=") + c.decoded);
    }
}

// Only lt, gt, amp and quot are entities here. &apos;, numeric references and a missing ';' are
// rejected, and so are single-quoted values. Text between elements, even a word inside an element,
// is a parse error. A name ends at '-' or '_', and "</ A>" names the empty string in its message.
TEST_F(SAXParserTest, MalformedDocumentsEndWithTheirMessage) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<A><B></A>", "End tag \"A\" does not correspond to previous start tag \"B\""},
        {"<A><B/>", "Unclosed element \"A\""},
        {"<A><B>", "Unclosed element \"B\""},
        {"</A>", "End tag \"A\" with no previous start tag"},
        {"<A/></A>", "End tag \"A\" with no previous start tag"},
        {"<A> word </A>", "Parse error"},
        {"stray<A/>", "Parse error"},
        {"<!-- a > b --><A/>", "Parse error"},
        {"<A v=\"x", "Unclosed attribute value string"},
        {"<A v=\"&apos;\"/>", "Unrecognized entity"},
        {"<A v=\"&#38;\"/>", "Unrecognized entity"},
        {"<A v=\"&amb;\"/>", "Unrecognized entity"},
        {"<A v=\"&lt\"/>", "Unrecognized entity"},
        {"<A-B/>", "In element \"A\" element name followed by non-white-space"},
        {"<A_B/>", "In element \"A\" element name followed by non-white-space"},
        {"<A/x>", "Stray characters in start tag"},
        {"<A/", "Premature end of file"},
        {"<A v='x'/>", "In element \"A\" can't find value for attribute \"v\""},
        {"<A v/>", "In element \"A\" attribute \"v\" is not followed by a value"},
        {"<A v=\"1\" -/>", "In element \"A\" encountered stray character '-'"},
        {"<A v=\"1\" /x>", "In element \"A\" encountered '/' not followed by '>'"},
        {"<A v=\"1\" /", "In element \"A\": premature end of file"},
        {"<A v=\"1\"", "In element \"A\": premature end of file"},
        {"<A></A x>", "Stray characters in end tag \"A\""},
        {"<A></ A>", "Stray characters in end tag \"\""},
        {"<A></A ", "In element \"A\": premature end of file"},
        {"<A>\n<", "Premature end of file"},
        {"<?xml version=\"1.0\"?>\n<!-- draft", "Premature end of file"},
        {"<?xml version", "Premature end of file"},
        {"<!DOCTYPE", "Premature end of file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error(c.text), c.message) << c.text;
    }
}

TEST_F(SAXParserTest, MessagesNameTheFileAndTheLine) {
    const struct {
        const char* text;
        const char* place;
        const char* message;
    } cases[] = {
        {"<A>\n\n  word</A>", ":3", "Parse error"},
        {"<A>\n<B v=\"1\"\n   w=\"&x;\"/></A>", ":3", "Unrecognized entity"},
        {"<A>\n<B>\n", ":2", "Unclosed element \"B\""},
        {"<A\n/>\n</A>", ":3", "End tag \"A\" with no previous start tag"},
        {"<!-- one\ntwo", ":2", "Premature end of file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error(c.text), c.message) << c.text;
        EXPECT_EQ(m_place, c.place) << c.text;
    }
}

// A byte-order mark is the UTF-8 signature some editors write first; it is not text between elements.
TEST_F(SAXParserTest, LeadingByteOrderMarkIsSkipped) {
    using Events = std::vector<std::string>;
    // The mark is skipped only at the very start of the file. After the first element the same
    // bytes are text and give a parse error.
    EXPECT_EQ(parse("\xEF\xBB\xBF<?xml version=\"1.0\"?><A/>"), (Events{"begin", "<A", "/A", "end"}));
    EXPECT_EQ(error("<A/>\xEF\xBB\xBF"), "Parse error");
}

// Each level lengthens the full names of everything below it, so depth is bounded.
TEST_F(SAXParserTest, NestingIsBoundedInDepth) {
    std::string deepest;
    std::string closing;
    for (std::size_t depth = 0; depth < SAXParser::MAXIMUM_DEPTH; ++depth) {
        deepest += "<A>";
        closing += "</A>";
    }
    // 1000 nested elements give two events each plus begin and end, which is 2002 events. One
    // element deeper fails with the limit in its message.
    EXPECT_EQ(parse(deepest + closing).size(), 2 * SAXParser::MAXIMUM_DEPTH + 2);
    EXPECT_EQ(error(deepest + "<B/>" + closing), "In element \"B\" is nested deeper than 1000 elements");
}

// The missing handler is reported before the file is even opened. A file that cannot be opened
// gives a message with no place prefix.
TEST_F(SAXParserTest, ParserNeedsAHandlerAndAReadableFile) {
    SAXParser parser(nullptr, nullptr, nullptr);
    EXPECT_THROW(
        {
            try {
                parser.parse("/nonexistent.xml");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "No DocumentHandler has been set");
                throw;
            }
        },
        std::runtime_error);
    RecordingHandler handler;
    parser.setDocumentHandler(&handler);
    try {
        parser.parse("/nonexistent.xml");
        ADD_FAILURE() << "a missing file must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can not open XML file \"/nonexistent.xml\" for reading");
    }
    // A directory opens but cannot be read: that is a read error, not an empty document.
    char pattern[] = "/tmp/saxXXXXXX";
    // mkdtemp replaces the XXXXXX in the array itself with a unique name and creates that
    // directory.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    try {
        parser.parse(pattern);
        ADD_FAILURE() << "a directory must fail";
    } catch (const std::runtime_error& e) {
        // Unlike the open failure, a read failure carries the place ":1".
        EXPECT_EQ(e.what(), std::string(pattern) + ":1: File read error");
    }
    rmdir(pattern);
}

// After the one fatal error, no further events are sent: there is no "/A" and no "end".
TEST_F(SAXParserTest, ParsingStopsEvenWhenTheErrorHandlerReturns) {
    SAXParser parser(nullptr, nullptr, nullptr);
    LenientHandler handler;
    parser.setDocumentHandler(&handler);
    parser.setErrorHandler(&handler);
    EXPECT_THROW(parser.parse(writeFile("<A>text<B/></A>", ".xml")), std::runtime_error);
    ASSERT_EQ(handler.errors.size(), 1u);
    EXPECT_EQ(unplaced(handler.errors[0]), "Parse error");
    EXPECT_EQ(handler.events, (std::vector<std::string>{"begin", "<A"}));
}

// "b" is added before "a", yet index 0 is "a", so the list keeps its names sorted. Index 2 equals
// the length and so reads as empty, as does the absent name "c", while each present attribute has
// the type "CDATA".
TEST(AttributeListTest, IndexesPastTheEndAndAbsentNamesReadEmpty) {
    AttributeList attributes;
    attributes.add("b", "2");
    attributes.add("a", "1");
    EXPECT_EQ(attributes.getLength(), 2u);
    EXPECT_EQ(attributes.getName(0), "a");
    EXPECT_EQ(attributes.getValue(1), "2");
    EXPECT_EQ(attributes.getType(1), "CDATA");
    EXPECT_EQ(attributes.getName(2), "");
    EXPECT_EQ(attributes.getValue(2), "");
    EXPECT_EQ(attributes.getType(2), "");
    EXPECT_EQ(attributes.getType("a"), "CDATA");
    EXPECT_EQ(attributes.getType("c"), "");
    EXPECT_EQ(attributes.getValue("c"), "");
}

} // namespace
