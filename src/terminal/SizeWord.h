// The piece size as a shell user writes it: a number of K as the dialog reads it, or a
// number with a unit in the manner of the coreutils.
#pragma once

#include <string>

// The size text in K that the split takes, for a size word. A word without a unit goes to the
// split as it stands ("1440", "$5A0"). A unit makes the number, which may have a fraction, a
// count of bytes: K, M, G, T are powers of 1024, as are KiB, MiB, GiB, TiB; KB, MB, GB, TB are
// powers of 1000; letter case does not matter. The bytes are rounded down to whole K, so that
// no piece is ever larger than the size asked for. Raises EConvertError, quoting the word,
// when it is no size or one outside the sizes the split can cut.
std::string PieceSizeText(const std::string& word);
