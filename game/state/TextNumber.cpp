/*
 * Parses integers and floats out of trimmed text, keeping the value apart from the verdict on
 * whether the text was well formed. Trailing junk still yields the leading number but clears the
 * flag.
 */
#include "state/TextNumber.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {
// The cast matters: std::isspace is undefined for a negative char other than EOF.
bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

std::string trimBlanks(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

TextInt readTextInt(const std::string& text) {
    std::string t = trimBlanks(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    size_t digitsStart = i;
    long long magnitude = 0;
    bool overflow = false;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        magnitude = magnitude * 10 + (t[i] - '0');
        // Capping at 2147483648 on each digit keeps the long long from overflowing however long
        // the text is, and still lets "-2147483648" through as clean.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) {
            overflow = true;
            magnitude = static_cast<long long>(INT_MAX) + 1;
        }
    }
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX) {
        overflow = true;
        signedValue = INT_MAX;
    }
    TextInt out;
    out.value = static_cast<int>(signedValue);
    // "12abc" gives 12 but stops at i = 2 of 5, and a lone "-" has no digits; neither is clean.
    out.clean = i > digitsStart && i == t.size() && !overflow;
    return out;
}

TextFloat readTextFloat(const std::string& text) {
    std::string t = trimBlanks(text);
    TextFloat out;
    if (t.empty()) return out;
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    if (end == t.c_str()) return out;
    float f = static_cast<float>(d);
    // "1e40" is finite as a double but not as a float, so value stays 0 and clean stays false.
    if (!std::isfinite(f)) return out;
    out.value = f;
    out.clean = *end == '\0';
    return out;
}
