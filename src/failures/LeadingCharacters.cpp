/*
 * Counts and cuts UTF-8 text by looking only at which bytes begin a character.
 */
#include "LeadingCharacters.h"

std::size_t CharacterCount(const std::string& text)
{
    std::size_t count = 0;
    for (const char byte : text)
        if (!IsContinuationByte(byte)) ++count;
    return count;
}

std::string LeadingCharacters(const std::string& text, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size(); ++end) {
        // The count rises only at first bytes, so end stops between characters.
        if (!IsContinuationByte(text[end]) && characters++ == count) break;
    }
    return text.substr(0, end);
}
