#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/XmlEscaped.h"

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

// name="value" with the characters the XML reader decodes written as entities.
inline std::string attribute(const std::string& name, const std::string& value) {
    return " " + name + "=\"" + xmlEscaped(value) + "\"";
}

} // namespace VexoWriters
