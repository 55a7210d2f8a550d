// A set split with recovery files, and pieces of it lost: what the dialogs' rebuild is tried on.
#pragma once

#include "TestFiles.h"
#include "jobs/SplitFile.h"

#include <cstdio>
#include <map>
#include <string>

// Cuts bytes, written at base, into pieces of sizeK K with the check file and recovery files
// against that many lost pieces, and removes the source; false when the split did not finish.
inline bool CutWithRecovery(const std::string& base, const std::string& bytes, const char* sizeK,
                            std::uint32_t lostPieces)
{
    WriteWholeFile(base, bytes);
    SplitReceiver toTheEnd;
    RecoveryRequest recovery;
    recovery.pieces = lostPieces;
    const bool split = SplitFile(base, sizeK, toTheEnd, recovery);
    std::remove(base.c_str());
    return split;
}

// Flips one byte in the middle of the file, as a bad sector or a bad line would.
inline void Damage(const std::string& path)
{
    std::string bytes = ReadWholeFile(path);
    bytes[bytes.size() / 2] ^= 0x20;
    WriteWholeFile(path, bytes);
}

// A set of three pieces of 1 MiB (the last shorter) with recovery files against two lost pieces,
// whose second piece is missing and third damaged.
struct TwoPiecesLost {
    TwoPiecesLost() : split(CutWithRecovery(base, bytes, "1024", 2))
    {
        std::remove((base + ".002.split").c_str());
        Damage(base + ".003.split");
    }

    const TempFolder files;
    const std::string base = files / "data";
    const std::string bytes = PatternBytes(3 * (1 << 20) - 1000, 21);
    // Whether the split finished.
    const bool split;
};

// The names of the files that differ between two snapshots of a folder (FolderContents,
// FolderSnapshot), one a line; empty when every file is as it was, byte for byte.
inline std::string ChangedFiles(const std::map<std::string, std::string>& before,
                                const std::map<std::string, std::string>& after)
{
    std::string changed;
    for (const auto& [name, contents] : before) {
        const auto now = after.find(name);
        if (now == after.end()) changed += name + " is gone\n";
        else if (now->second != contents) changed += name + " changed\n";
    }
    for (const auto& [name, contents] : after)
        if (!before.count(name)) changed += name + " is new\n";
    return changed;
}
