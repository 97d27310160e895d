#pragma once

#include <string>

// The text with the four characters that XML and HTML take as markup in text and in
// double-quoted attributes written as entities; the engine's XML reader decodes these four.
inline std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
