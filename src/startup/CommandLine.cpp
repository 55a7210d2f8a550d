#include "CommandLine.h"

namespace {

bool IsSeparator(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

// Reads one word from p on; p is left where the next word starts to be read.
std::string ReadWord(const char*& p)
{
    for (;;) {
        while (IsSeparator(*p)) ++p;
        if (p[0] == '"' && p[1] == '"') p += 2;
        else break;
    }
    std::string word;
    while (static_cast<unsigned char>(*p) > 32 && word.size() < MaxArgumentLength) {
        if (*p == '"') {
            ++p;
            while (*p && *p != '"' && word.size() < MaxArgumentLength) word += *p++;
            if (*p == '"') ++p;
        } else {
            word += *p++;
        }
    }
    return word;
}

}  // namespace

std::string ArgumentOfCommandLine(const char* commandLine, int n)
{
    const char* p = commandLine;
    for (int index = 0;; ++index) {
        std::string word = ReadWord(p);
        if (word.empty()) return {};
        if (index == n) return word;
    }
}
