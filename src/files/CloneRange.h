// Cloning: a file system that shares blocks between files (btrfs, XFS) can make a range of one
// file part of another without writing its bytes.
#pragma once

#include "files/BlockFile.h"

#include <cstdint>

// Clones up to length bytes of source, from its position, into target at its position, and
// moves both positions past them. Returns how many bytes were cloned: 0 when the system cannot
// clone this range (another file system, one that does not share blocks, a range that does not
// start on a block), fewer than length when only the part that ends on a block can be. Raises
// the system's failure when the clone was possible but failed. With readBack, the system starts
// reading the cloned range at once, for the caller to read it next: a clone shares blocks on the
// disk, not the pages the source has in memory.
std::int64_t CloneRange(BlockFile& source, BlockFile& target, std::int64_t length, bool readBack);
