#pragma once

#include <map>
#include <string>
#include <utility>

#include "values/Interval.h"

namespace VexoUtilities {

extern const std::string QUALIFICATION_SEPARATOR;

std::string qualify(const std::string& qualifier, const std::string& name);
std::pair<std::string, std::string> unqualify(const std::string& name);
bool isIdentifier(const std::string& s);
bool isQualifiedIdentifier(const std::string& s);
std::string trim(const std::string& s);
std::string findFileExtension(const std::string& s);
int cmp_nocase(const std::string& a, const std::string& b);
bool isTrue(const char* s);
bool isFalse(const char* s);
// The caller frees the result with delete[].
char* encode(const char* s);
std::string itoa(int value);
std::string ftoa(double value);
// The ftoa text when it reads back as the same double, else a text that does.
std::string exactRealText(double value);
std::string intervalPrintName(const Interval& interval);
std::pair<bool, double> parseRealString(const std::string& s);
std::pair<Interval, bool> parseIntervalString(const std::string& s);

// Keys already present in the target keep their entry.
template <typename Map, typename Iterator>
void insertRange(Map& target, Iterator first, Iterator last) {
    for (; first != last; ++first) {
        target.insert(*first);
    }
}

} // namespace VexoUtilities
