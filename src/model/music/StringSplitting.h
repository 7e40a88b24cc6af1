// Cutting byte strings at a one-character delimiter: splitString keeps empty
// fields, tokenizeString drops them.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> splitString (const std::string& text, char delimiter);
void tokenizeString (const std::string& text, char delimiter, std::vector<std::string>& tokens);
