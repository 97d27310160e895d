#pragma once

#include <cstddef>
#include <string>

// The name of a case in a table of TEST_P cases: its position, then the words
// of one of its texts run together ("3_DomainEInterval21"), short and unique.
std::string caseName(std::size_t index, const std::string& text);
