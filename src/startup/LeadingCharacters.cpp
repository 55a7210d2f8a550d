/*
 * Measures and cuts UTF-8 text by counting the bytes that begin a character.
 */
#include "LeadingCharacters.h"

namespace {

// The second to fourth bytes of a character are 10xxxxxx.
bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::size_t CharacterCount(const std::string& text)
{
    std::size_t count = 0;
    for (const char byte : text)
        if (!IsContinuation(byte)) ++count;
    return count;
}

std::string LeadingCharacters(const std::string& text, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size(); ++end) {
        // Stops at the first byte of the character after the last one kept: "łódź" with count 2
        // ends at byte 4.
        if (!IsContinuation(text[end]) && characters++ == count) break;
    }
    return text.substr(0, end);
}
