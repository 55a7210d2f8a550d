#include "CarriedArgument.h"

#include "CommandLine.h"

#include <windows.h>

namespace {

std::string Utf8Of(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                           nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::wstring WideOf(const std::string& text, unsigned codePage)
{
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace

bool ExactlyIn(const std::wstring& text, unsigned codePage, std::string& converted)
{
    // UTF-8 carries every character and takes neither the flag nor the question.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const askDefault = utf8 ? nullptr : &usedDefault;
    const int length = WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, askDefault);
    if (length == 0 && !text.empty()) return false;
    converted.assign(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), converted.data(), length, nullptr,
                        askDefault);
    return !usedDefault && WideOf(converted, codePage) == text;
}

bool ArgumentCarriedExactly(const std::wstring& wideCommandLine, const std::string& ansiCommandLine, int n,
                            unsigned codePage)
{
    // The word rules look only at blanks, control characters and the quote character, which
    // UTF-8 keeps as they are, so the words of the UTF-8 form are those of the wide line.
    const std::wstring wideArgument = WideOf(ArgumentOfCommandLine(Utf8Of(wideCommandLine).c_str(), n), CP_UTF8);
    std::string exact;
    return ExactlyIn(wideArgument, codePage, exact) && exact == ArgumentOfCommandLine(ansiCommandLine.c_str(), n);
}
