/*
 * Reads an ASCII model file as a sequence of declarations, each opened by a type word, and passes
 * each one's fields to a SystemModelLoader built in flat mode. Most fields are single
 * blank-separated tokens, but Transition reads the rest of its line. Constraint may read one token
 * too many, which it keeps as the next type word. Errors are rethrown with the position where the
 * declaration began, plus a hint. Tokens left after a transition's reset are noted in m_warnings
 * instead of failing.
 */
#include "loading/VAMReader.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "loading/MessageHints.h"
#include "values/StringUtilities.h"

namespace VexoReaders_Impl {

VAMReader::VAMReader(const std::string& fileName, VexoSystemModel::SystemModel& model)
    : ModelReader(fileName, model), m_source(fileName), m_input(m_source.stream()),
      m_loader(std::make_unique<VexoLoaders::SystemModelLoader>(model, true)) {}

void VAMReader::parse() {
    if (!m_source.isOpen()) {
        throw std::runtime_error("Unable to open model file: " + m_fileName);
    }
    // A pushed-back word at the very end still counts: it is a declaration with nothing after it.
    while (!m_input.eof() || !m_pushedBack.empty()) {
        // A pushed-back word has already been read, so its saved position is used instead of
        // scanning ahead.
        m_start = m_pushedBack.empty() ? m_source.nextWordPosition() : m_pushedBackAt;
        const std::string typeWord = readTypeWord();
        if (typeWord.empty()) {
            return;
        }
        try {
            readDeclaration(typeWord);
        } catch (const std::exception& e) {
            throw std::runtime_error(m_source.where(m_start) + ": " + typeWord + ": " + e.what() +
                                     MessageHints::forDeclaration(typeWord, e.what()));
        }
    }
}

std::string VAMReader::readTypeWord() {
    if (!m_pushedBack.empty()) {
        std::string word;
        // swap hands over the word and leaves m_pushedBack empty, so it is returned only once.
        word.swap(m_pushedBack);
        // At end of file the pushed-back word is a type word with no fields after it, for example
        // a file ending in "Constraint x NONE Variable" without a newline.
        if (m_input.eof()) {
            unexpectedEnd();
        }
        return word;
    }
    std::string word;
    m_input >> word;
    if (m_input.eof()) {
        if (!word.empty()) {
            unexpectedEnd();
        }
        return word;
    }
    if (m_input.fail()) {
        throw std::runtime_error("Error reading object type in model file " + m_fileName);
    }
    return word;
}

// Always throws; it is called where the file stops in the middle of a declaration.
void VAMReader::unexpectedEnd() const {
    throw std::runtime_error("Unexpected End of file (" + m_fileName + ") before parse completed.");
}

void VAMReader::readDeclaration(const std::string& typeWord) {
    if (typeWord == "Command") {
        readCommand();
    } else if (typeWord == "Component") {
        readComponent();
    } else if (typeWord == "Constant") {
        readConstant();
    } else if (typeWord == "Constraint") {
        readConstraint();
    } else if (typeWord == "Domain") {
        readDomain();
    } else if (typeWord == "Location") {
        readLocation();
    } else if (typeWord == "Transition") {
        readTransition();
    } else if (typeWord == "Variable") {
        readVariable();
    } else {
        throw std::runtime_error("Unknown Object Type: " + typeWord + " in model file: " + m_fileName);
    }
}

// A failed read at end of file is allowed and leaves the token empty; any other failure throws.
void VAMReader::checkRead() const {
    if (m_input.fail() && !m_input.eof()) {
        throw std::runtime_error("Read failure");
    }
}

std::string VAMReader::readToken() {
    std::string token;
    m_input >> token;
    checkRead();
    return token;
}

// A real that cannot be read is a failure even at end of file: its value would be undefined.
// The whole token must be a finite decimal number.
double VAMReader::readReal() {
    std::string token;
    m_input >> token;
    const auto real = VexoUtilities::parseRealString(token);
    if (!real.first) {
        throw std::runtime_error("Read failure");
    }
    return real.second;
}

// Returns what follows the type word on its line.
std::string VAMReader::restOfLine() {
    std::string line;
    std::getline(m_input, line);
    checkRead();
    return line;
}

void VAMReader::readCommand() { m_loader->createCommand(readToken()); }

void VAMReader::readComponent() {
    // The container passed is the loader's current component, and the new component is ended
    // straight after it is created.
    m_loader->createComponent(readToken(), m_loader->getCurrentComponent());
    m_loader->endComponent();
}

void VAMReader::readConstant() {
    const std::string name = readToken();
    const std::string type = readToken();
    // The number goes back to text through exactRealText before the loader reads it by type; an
    // Interval is sent in the form "[lower , upper]".
    if (type == "Real") {
        m_loader->createConstant(name, type, VexoUtilities::exactRealText(readReal()));
    } else if (type == "Interval") {
        const double lower = readReal();
        const double upper = readReal();
        m_loader->createConstant(
            name, type, "[" + VexoUtilities::exactRealText(lower) + " , " + VexoUtilities::exactRealText(upper) + "]");
    } else {
        throw std::runtime_error("Bad constant type: '" + type + "'");
    }
}

void VAMReader::readConstraint() {
    const std::string expression = readToken();
    const std::string location = readToken();
    // Saved before the optional flag is read, so a pushed-back word keeps its own position for
    // error messages.
    const std::size_t flagAt = m_source.nextWordPosition();
    const std::string flag = readToken();
    std::string assignment = "false";
    // The flag defaults to false; a third token that is neither a true nor a false word belongs to
    // the next declaration, so in "Constraint x NONE Variable ..." the word "Variable" is pushed
    // back for readTypeWord.
    if (VexoUtilities::isTrue(flag.c_str())) {
        assignment = "true";
    } else if (!VexoUtilities::isFalse(flag.c_str())) {
        m_pushedBack = flag;
        m_pushedBackAt = flagAt;
    }
    // The location NONE becomes the empty name.
    m_loader->createConstraint(expression, location == "NONE" ? "" : location, assignment);
}

void VAMReader::readDomain() {
    const std::string name = readToken();
    const std::string type = readToken();
    if (type == "Interval") {
        const double lower = readReal();
        const double upper = readReal();
        m_loader->createIntervalDomain(name, VexoUtilities::Interval(lower, upper));
        return;
    }
    if (type != "Enumeration") {
        throw std::runtime_error("Bad domain type: '" + type + "'");
    }
    // Values are separate tokens between "(" and ")": "( red green )" gives "red green " with a
    // trailing blank, and an empty token means the file ran out before ")".
    if (readToken() != "(") {
        throw std::runtime_error(" Missing '(' before enumeration domain values for domain: " + name);
    }
    std::string values;
    for (std::string token = readToken(); token != ")"; token = readToken()) {
        if (token.empty()) {
            unexpectedEnd();
        }
        values += token + " ";
    }
    m_loader->createEnumerationDomain(name, values);
}

void VAMReader::readLocation() {
    const std::string name = readToken();
    const std::string component = readToken();
    // A name without a dot is qualified by the component token, so "On Pump" creates "Pump.On".
    const std::string location = name.find('.') == std::string::npos ? component + "." + name : name;
    m_loader->createLocation(location, component == "NONE" ? "" : component);
    m_loader->endLocation();
}

void VAMReader::readTransition() {
    // The fields are split from one line by blanks, so guard and reset must each be a single token
    // with no blanks; missing ones stay empty.
    std::istringstream fields(restOfLine());
    std::string from;
    std::string to;
    std::string probabilityText;
    fields >> from >> to >> probabilityText;
    // Only the form of the probability is checked here, not its range.
    const auto probability = VexoUtilities::parseRealString(probabilityText);
    if (!probability.first) {
        throw std::runtime_error("Read failure");
    }
    std::string guard;
    std::string reset;
    fields >> guard >> reset;
    std::string extra;
    if (fields >> extra) {
        m_warnings.push_back(
            m_source.where(m_start) + ": Transition: '" + extra +
            "' after the reset is ignored (blanks separate the fields, and the reset is the last one)");
    }
    // UNGUARDED stands for no guard and is passed as the empty text.
    m_loader->createTransition(from, to, probability.second, guard == "UNGUARDED" ? "" : guard, reset);
}

void VAMReader::readVariable() {
    const std::string name = readToken();
    const std::string type = readToken();
    const std::string state = readToken();
    const std::string domain = readToken();
    // Only the exact words true and false are accepted, unlike the Constraint flag, which goes
    // through isTrue and isFalse.
    if (state != "true" && state != "false") {
        throw std::runtime_error("Invalid Boolean value for State property of Variable: " + name);
    }
    // The domain NONE becomes the empty name.
    m_loader->createVariable(name, type, state == "true", domain == "NONE" ? "" : domain);
}

} // namespace VexoReaders_Impl
