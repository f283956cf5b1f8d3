#pragma once

#include <string>

// Numbers read from text that comes from files and the store. Values follow the C library's atoi
// (leading blanks, an optional sign, the leading digits; no digits gives 0) but never overflow, and
// say whether the text was a clean number so bad data can be reported.
struct TextInt {
    int value = 0;
    bool clean = false; // the whole text, blanks aside, was one decimal integer that fits an int
};

TextInt readTextInt(const std::string& text);

struct TextFloat {
    float value = 0;
    bool clean = false; // the whole text, blanks aside, was one finite decimal number
};

TextFloat readTextFloat(const std::string& text);

// The text without leading and trailing blanks (spaces, tabs, line breaks).
std::string trimBlanks(const std::string& text);
