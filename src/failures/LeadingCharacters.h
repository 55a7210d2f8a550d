// Texts are UTF-8 (the Windows program's code page, and Linux's): a limit on what is shown
// counts characters, and a cut never falls inside one.
#pragma once

#include <string>

// Whether a byte of a UTF-8 text is the second to fourth byte of a character (10xxxxxx).
inline bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The number of characters in a UTF-8 text.
std::size_t CharacterCount(const std::string& text);

// The first count characters of a UTF-8 text; the whole text when it has no more.
std::string LeadingCharacters(const std::string& text, std::size_t count);
