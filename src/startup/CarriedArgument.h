// Whether the ANSI command line carries an argument exactly. Windows hands the program its
// command line in the ANSI code page; where that is not UTF-8, a character the code page lacks
// comes as a look-alike (ł as l, ź as z) or as "?", and a path would then lead to another file
// or to none.
#pragma once

#include <string>

// True when argument n of ansiCommandLine, the line as Windows converted it to codePage, is
// exactly argument n of wideCommandLine, the line the program was started with: every
// character of it converts to codePage and back unchanged, without a look-alike, and the
// conversion moved no word boundary.
bool ArgumentCarriedExactly(const std::wstring& wideCommandLine, const std::string& ansiCommandLine, int n,
                            unsigned codePage);

// The text in codePage without best-fit look-alikes; false when a character has no exact form.
bool ExactlyIn(const std::wstring& text, unsigned codePage, std::string& converted);
