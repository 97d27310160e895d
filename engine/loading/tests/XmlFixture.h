#pragma once

#include <string>

#include "testing/LoadingFixture.h"

// Loads XML model and harness texts through the reader.
class XmlFixture : public LoadingFixture {
protected:
    // "" when the model loads, else the reader's message.
    std::string loadXmlModel(const std::string& text) {
        if (m_reader.readModel(*m_model, writeFile(text, ".vxm"))) {
            return "";
        }
        return m_reader.getErrorMessage();
    }

    std::string loadXmlHarness(const std::string& text) {
        m_state.reset(m_reader.initializeModel(*m_model, writeFile(text, ".vxh")));
        return m_state ? "" : m_reader.getErrorMessage();
    }

    static std::string flat(const std::string& body) { return "<System type=\"Flat\">" + body + "</System>"; }
    static std::string nested(const std::string& body) { return "<System type=\"Nested\">" + body + "</System>"; }
};
