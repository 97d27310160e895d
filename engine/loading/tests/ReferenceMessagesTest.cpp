/*
 * Checks that every message the loader gives for a set of bad inputs is listed in the Messages
 * section of docs/reference.md. Each listed message is turned into a regular expression, and the
 * whole list is built once and kept in a function-local static. Each provocation appends a bad
 * line to a base model, or loads a harness after that model has loaded cleanly. The message that
 * results has its place, keyword and hint removed, and what is left must fully match one of the
 * patterns.
 */
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "testing/LoadingFixture.h"

namespace {

// The reference's message tables, each message a pattern: its upper-case placeholders and "..." match anything.
std::vector<std::regex> referenceMessages() {
    // The data directory comes from ZEL_TEST_DATA, or "data" when that is unset, and the reference
    // lies one level above it under docs. An unopened file yields no lines and so no patterns.
    const char* root = std::getenv("ZEL_TEST_DATA");
    std::ifstream reference(std::string(root != nullptr ? root : "data") + "/../docs/reference.md");
    const std::regex placeholder(R"(\b[A-Z]{1,5}\b| ?\.\.\. ?)");
    std::vector<std::regex> patterns;
    bool inMessages = false;
    for (std::string line; std::getline(reference, line);) {
        // Once the "## Messages" heading has been seen, every later line stays in scope. Within
        // it, only table rows that begin with "| `" are read.
        inMessages = inMessages || line == "## Messages";
        if (!inMessages || line.rfind("| `", 0) != 0) {
            continue;
        }
        // The first column runs from just after "| " up to the next " | ". If a row has no later "
        // | ", find returns npos and the rest of the line is taken.
        const std::string cell = line.substr(2, line.find(" | ", 2) - 2);
        // A cell may hold several backtick-quoted messages. Setting open past the closing backtick
        // makes the next search start after the message just read.
        for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
            const std::size_t close = cell.find('`', open + 1);
            const std::string text = cell.substr(open + 1, close - open - 1);
            open = close + 1;
            std::string pattern;
            std::size_t from = 0;
            // Each run of one to five capital letters standing as a whole word, and each "..."
            // with an optional space on either side, becomes [\s\S]*. For example, "Unknown
            // variable: NAME" becomes "Unknown variable: [\s\S]*", and a one-letter capital word
            // in a message is a wildcard too.
            for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
                // The literal text before each placeholder has its regex metacharacters
                // backslash-escaped, because $& in the replacement stands for the matched
                // character.
                pattern += std::regex_replace(text.substr(from, it->position() - from),
                                              std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                           R"([\s\S]*)";
                from = it->position() + it->length();
            }
            // The text after the last placeholder is added the same way. regex_match later has to
            // cover it all, so nothing may trail the message.
            pattern += std::regex_replace(text.substr(from), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
            patterns.emplace_back(pattern);
        }
    }
    return patterns;
}

// The message without the reader's "FILE:LINE: KEYWORD: " and its hint; a message that starts with a word and
// a colon of its own loses that word too, which only widens the match.
std::string bare(const std::string& message, const std::string& file) {
    std::string text = message;
    if (text.rfind(file + ":", 0) == 0) {
        text = text.substr(text.find(": ") + 2);
    }
    text = std::regex_replace(text, std::regex("^[A-Za-z]+: "), "");
    return text.substr(0, text.find(" (hint: "));
}

// The base model is a component C with two locations and the variables C.x and C.y. Each
// provocation's model text is appended after it, so it can refer to these names.
const char* const MODEL = "Component C\nLocation a C\nLocation b C\nVariable C.x Real true NONE\n"
                          "Variable C.y Real false NONE\n";

// Each bad file provokes one message, which the reference must list.
struct Provocation {
    const char* model;
    // A null harness means only the model is loaded. Otherwise the model part is empty and the
    // message must come from the harness.
    const char* harness;
};

// GoogleTest picks up this PrintTo overload, so a failing case shows its input text rather than
// raw bytes.
void PrintTo(const Provocation& c, std::ostream* os) { *os << c.model << (c.harness != nullptr ? c.harness : ""); }

// A model line, or a harness for the base model, that each provoke one message.
const Provocation PROVOCATIONS[] = {
    {"Widget w", nullptr},
    {"Transition C.a C.b 0.5% UNGUARDED", nullptr},
    {"Constant half Real 1/2", nullptr},
    {"Constraint C.x = C.y NONE", nullptr},
    {"Transition C.a C.b 0.1 C.x >= 1", nullptr},
    {"Constraint C.z=1 NONE", nullptr},
    {"Constraint C=1 NONE", nullptr},
    {"Constraint C.x=C.y$ NONE", nullptr},
    {"Constraint C.x-1=C.y NONE", nullptr},
    {"Variable C.q Real false\nVariable C.r Real false NONE", nullptr},
    {"Domain E Enumeration ( )", nullptr},
    {"Transition C.a C.b 2 UNGUARDED", nullptr},
    {"Transition C.a C.b 0.1 UNGUARDED 1=C.x", nullptr},
    {"Component C", nullptr},
    {"", "Component C a\n"},
    {"", "StateVariable C.x 1\n"},
    {"", "Component C a\nStateVariable C.y 1\n"},
    {"", "Component C a\nStateVariable C.x 1\nStateVariable C.x 2\n"},
    {"", "Component C a\nStateVariable C.x 1\nParameter colour red\n"},
    {"", "Component C a\nStateVariable C.x 1\nParameter historytime 0\n"},
    {"", "Component C a\nStateVariable C.x 1\nInputVariable C.zz\n"},
    {"", "Component Z a\n"},
};

class ReferenceMessagesTest : public LoadingFixture, public ::testing::WithParamInterface<Provocation> {};

TEST_P(ReferenceMessagesTest, EveryProvokedMessageIsInTheReference) {
    static const auto patterns = referenceMessages();
    // A missing or moved reference gives an empty vector. Requiring more than 40 patterns turns
    // that into a failure instead of every case failing for an unclear reason.
    ASSERT_GT(patterns.size(), 40u);
    const Provocation& c = GetParam();
    std::string message = loadModel(std::string(MODEL) + c.model + "\n");
    if (c.harness != nullptr) {
        // The base model must load without a message, so that any message seen afterwards belongs
        // to the harness.
        ASSERT_EQ(message, "");
        message = loadHarness(c.harness);
    }
    ASSERT_NE(message, "");
    // The most recently written file is the one the message names, so its prefix can be stripped.
    const std::string text = bare(message, m_files.back());
    bool listed = false;
    for (const auto& pattern : patterns) {
        // regex_match needs the whole text to match, so a message that only starts like a listed
        // one is not counted.
        listed = listed || std::regex_match(text, pattern);
    }
    EXPECT_TRUE(listed) << "not in docs/reference.md: " << text;
}

INSTANTIATE_TEST_SUITE_P(Files, ReferenceMessagesTest, ::testing::ValuesIn(PROVOCATIONS));

} // namespace
