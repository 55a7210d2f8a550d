// What the combine label says below its path, each way a join ends, at its widest: the piece
// numbers of a set of the most pieces there can be (2147483647, the largest ordinal), and those
// of a set of 20000. Both programs' layout tests draw them.
#pragma once

inline const char* const CombineLabelEndings[] = {
    "Stopped. Pieces 3449 to 20000 remain.\r\nCombine any remaining piece to continue.",
    "Stopped. Pieces 2147483646 to 2147483647 remain.\r\nCombine any remaining piece to continue.",
    "Stopped. Piece 2147483647 remains.\r\nCombine any remaining piece to continue.",
    "Failed.\r\nCombine any remaining piece to continue.",
    "Done.\r\n2147483647 pieces could not be deleted.",
};
