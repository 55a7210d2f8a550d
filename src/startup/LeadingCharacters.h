// Texts are UTF-8 (the Windows program's code page, and Linux's): a limit on what is shown
// counts characters, and a cut never falls inside one.
#pragma once

#include <string>

// The number of characters in a UTF-8 text.
std::size_t CharacterCount(const std::string& text);

// The first count characters of a UTF-8 text; the whole text when it has no more.
std::string LeadingCharacters(const std::string& text, std::size_t count);
