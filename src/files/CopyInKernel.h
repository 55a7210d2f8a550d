// Copying between two files inside the system: the bytes go from the one file's cached pages to
// the other's without passing through the program, as cat and cp do on Linux.
#pragma once

#include "files/BlockFile.h"

#include <cstdint>

// Copies up to length bytes of source, from its position, into target at its position, and moves
// both positions past them. Returns how many bytes were copied: 0 at the end of the source, and 0
// too where the system cannot copy this way or the copy failed, so that the caller copies through
// a block of its own instead, whose reads and writes tell what failed.
std::int64_t CopyInKernel(BlockFile& source, BlockFile& target, std::int64_t length);
