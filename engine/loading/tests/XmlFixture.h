#pragma once

#include <string>

#include "testing/LoadingFixture.h"

// Loads XML model and harness texts through the reader.
class XmlFixture : public LoadingFixture {
protected:
    // "" when the model loads, else the reader's message without its place (kept in m_place).
    std::string loadXmlModel(const std::string& text) {
        if (m_reader.readModel(*m_model, writeFile(text, ".vxm"))) {
            return "";
        }
        return unplaced(m_reader.getErrorMessage());
    }

    std::string loadXmlHarness(const std::string& text) {
        m_state.reset(m_reader.initializeModel(*m_model, writeFile(text, ".vxh")));
        return m_state ? "" : unplaced(m_reader.getErrorMessage());
    }

    // Splits "file:line: message" of the file written last into m_place and the message.
    std::string unplaced(const std::string& message) {
        m_place.clear();
        const std::string file = m_files.back() + ":";
        const std::size_t digits = message.find_first_not_of("0123456789", file.size());
        if (message.rfind(file, 0) != 0 || digits == file.size() || message.compare(digits, 2, ": ") != 0) {
            return message;
        }
        m_place = message.substr(file.size() - 1, digits - file.size() + 1);
        return message.substr(digits + 2);
    }

    static std::string flat(const std::string& body) { return "<System type=\"Flat\">" + body + "</System>"; }
    static std::string nested(const std::string& body) { return "<System type=\"Nested\">" + body + "</System>"; }

    // ":line" of the last message, "" when it named no place in the file.
    std::string m_place;
};
