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

// The same exact value without an exponent, as the constraint language writes numbers:
// 1.5e-21 is "0.0000000000000000000015".
inline std::string decimalText(double value) {
    char text[40];
    for (int precision = 0; precision <= 16; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    const std::string scientific = text;
    const std::size_t exponentAt = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
        if (scientific[i] != '.') {
            digits += scientific[i];
        }
    }
    // Digits before the decimal point.
    const long point = std::strtol(scientific.c_str() + exponentAt + 1, nullptr, 10) + 1;
    std::string plain;
    if (point <= 0) {
        plain = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        plain = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        plain =
            digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return (negative ? "-" : "") + plain;
}

// name="value" with the characters the XML reader decodes written as entities.
inline std::string attribute(const std::string& name, const std::string& value) {
    return " " + name + "=\"" + xmlEscaped(value) + "\"";
}

} // namespace VexoWriters
