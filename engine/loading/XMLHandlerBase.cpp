/*
 * Implements the checks shared by the XML document handlers. Failures throw std::runtime_error
 * with the handler's prefix in front of the message. Unknown attributes are not failures: they are
 * collected as warnings, with the locator's position in front when one has been set.
 */
#include "loading/XMLHandlerBase.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "loading/AttributeList.h"
#include "loading/Locator.h"
#include "values/StringUtilities.h"

namespace VexoReaders_Impl {

void XMLHandlerBase::fail(const std::string& message) const { throw std::runtime_error(m_prefix + message); }

std::string XMLHandlerBase::required(const AttributeList& attributes, const std::string& attribute,
                                     const std::string& message) const {
    const std::string value = attributes.getValue(attribute);
    if (value.empty()) {
        fail(message);
    }
    return value;
}

double XMLHandlerBase::number(const std::string& text, const std::string& message) const {
    const auto parsed = VexoUtilities::parseRealString(text);
    // The first member of the pair tells whether parseRealString accepted the text; the second is
    // the value.
    if (!parsed.first) {
        fail(message);
    }
    return parsed.second;
}

// The word tests stop at a NUL byte; the whole value must be the word.
bool XMLHandlerBase::isTrueWord(const std::string& text) {
    // std::strlen stops at the first NUL byte. A value with an embedded NUL therefore has a C
    // length shorter than size(), and is refused before isTrue can see only its leading part.
    return std::strlen(text.c_str()) == text.size() && VexoUtilities::isTrue(text.c_str());
}

bool XMLHandlerBase::isFalseWord(const std::string& text) {
    return std::strlen(text.c_str()) == text.size() && VexoUtilities::isFalse(text.c_str());
}

// A misspelt attribute would otherwise be ignored without a word.
void XMLHandlerBase::checkAttributes(const std::string& element, const AttributeList& attributes,
                                     const std::vector<std::string>& known) {
    // Each attribute is checked against the element's known names, and each unknown one adds its
    // own warning.
    for (unsigned i = 0; i < attributes.getLength(); ++i) {
        const std::string name = attributes.getName(i);
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            // Without a locator, the warning begins directly with the prefix.
            const std::string place = m_locator != nullptr ? m_locator->where() + ": " : "";
            m_warnings.push_back(place + m_prefix + "Unknown attribute \"" + name + "\" in element \"" + element +
                                 "\"");
        }
    }
}

} // namespace VexoReaders_Impl
