#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Text helpers shared by the model and harness writers.
namespace VexoWriters {

// The shortest decimal text that reads back as the same double.
inline std::string numberText(double value) {
    char text[40];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

// name="value" with the four characters the XML reader decodes written as entities.
inline std::string attribute(const std::string& name, const std::string& value) {
    std::string text = " " + name + "=\"";
    for (const char c : value) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        default:
            text += c;
        }
    }
    return text + "\"";
}

} // namespace VexoWriters
