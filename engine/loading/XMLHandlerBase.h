#pragma once

#include <string>
#include <utility>
#include <vector>

#include "loading/HandlerBase.h"

namespace VexoReaders_Impl {

// What the model and harness document handlers share: their messages' prefix, the checks
// of required attributes, numbers and Booleans, and the warnings about unknown attributes.
class XMLHandlerBase : public HandlerBase {
public:
    void setDocumentLocator(const Locator* locator) override { m_locator = locator; }
    // "file:line: <prefix>Unknown attribute ..." for every attribute the element does not read.
    const std::vector<std::string>& getWarnings() const { return m_warnings; }

protected:
    explicit XMLHandlerBase(std::string prefix) : m_prefix(std::move(prefix)) {}

    [[noreturn]] void fail(const std::string& message) const;
    // The attribute's value; an absent or empty one fails with the message.
    std::string required(const AttributeList& attributes, const std::string& attribute,
                         const std::string& message) const;
    // A finite decimal number written whole, as the ASCII readers read one; else fails with the message.
    double number(const std::string& text, const std::string& message) const;
    // True and false words in any letter case, and nothing after them.
    static bool isTrueWord(const std::string& text);
    static bool isFalseWord(const std::string& text);
    void checkAttributes(const std::string& element, const AttributeList& attributes,
                         const std::vector<std::string>& known);

private:
    std::string m_prefix;
    const Locator* m_locator = nullptr;
    std::vector<std::string> m_warnings;
};

} // namespace VexoReaders_Impl
