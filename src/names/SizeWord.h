// The piece size as a user writes it, in the dialog's field or after -s: a number of K, or a
// number with a unit in the manner of the coreutils, or the name of what the pieces are to fit.
#pragma once

#include <cstdint>
#include <string>

struct NamedSize {
    const char* name;
    std::int32_t k;
};

// The largest piece a FAT32 file system holds (a file there is less than 4 GiB), and pieces
// for a 700 MB CD-R, a 4.7 GB DVD±R and a 25 GB BD-R, each with room left for the disc's file
// system: 700 MiB, 4,480 MiB and 23,040 MiB, as disc-burning programs offer them.
constexpr NamedSize NamedSizes[] = {
    {"fat32", 4194303},
    {"cd", 716800},
    {"dvd", 4587520},
    {"bd", 23592960},
};

// The size text in K that the split takes, for a size word. A word without a unit or a name goes
// to the split as it stands ("1440", "$5A0"), to be read and refused there (MaxPieceBytes). A
// unit makes the number, which may have a fraction, a count of bytes: K, M, G, T are powers of
// 1024, as are KiB, MiB, GiB, TiB; KB, MB, GB, TB are powers of 1000; letter case does not
// matter. The bytes are rounded down to whole K, so that no piece is ever larger than the size
// asked for. A name stands for the size of what the pieces are to fit, in either letter case
// (NamedSizes). Raises EConvertError, quoting the word, when a number with a unit is no size or
// one outside the sizes the split can cut.
std::string PieceSizeText(const std::string& word);
