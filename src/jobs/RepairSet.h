// Repair: the missing and damaged pieces of a set rebuilt from the recovery files beside it. Each
// is rebuilt under a name of its own, proven against the check file's SHA-256 and the recovery
// files' MD5, and only then put in place; a damaged piece it replaces is kept under a name that
// says so. Where the recovery files cannot rebuild them all, nothing is changed.
#pragma once

#include "jobs/VerifySet.h"
#include "proof/MessageDigest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class RepairReceiver {
public:
    virtual ~RepairReceiver() = default;
    // The bytes rebuilt so far of all; answering false stops the rebuild, with nothing changed.
    virtual bool OnRepairProgress(std::uint64_t done, std::uint64_t total)
    {
        (void)done;
        (void)total;
        return true;
    }
};

// What a piece's rebuild did: the piece, and the name its damaged copy is kept under (empty for a
// piece that was missing).
struct RebuiltPiece {
    std::string piece;
    std::string damagedKeptAs;
};

class SetRepair {
public:
    // Verifies the set that path names (as verify does, telling receiver) and, where pieces are
    // missing or damaged, reads the recovery files beside it; nothing is written.
    SetRepair(const std::string& path, VerifyReceiver& receiver);
    ~SetRepair();

    // What verify found, and after a rebuild what it would find now.
    const SetVerdict& Verdict() const { return verdict_; }
    // The ordinals of the pieces the check file lists that are missing, damaged or unreadable.
    const std::vector<std::int32_t>& Lost() const { return lost_; }
    // Whether there are recovery files of the set beside it.
    bool HasRecoveryFiles() const { return !recoveryFiles_.empty(); }
    // How many more recovery slices the lost pieces need: 0 when they can all be rebuilt.
    std::size_t Shortfall() const { return shortfall_; }
    // "The recovery files can rebuild them." or how many more slices they need, for verify.
    std::string Outlook() const;

    // Raises NoRecoverySet or RecoveryTooSmall unless the recovery files can rebuild every lost piece.
    void CheckRebuildable() const;
    // Rebuilds every lost piece and puts it in place, in the order of their ordinals; empty when
    // none was lost. Raises
    // NoRecoverySet or RecoveryTooSmall when they cannot be rebuilt, and any failure of the
    // rebuild, with every file as it was; stopped says the receiver stopped it so.
    std::vector<RebuiltPiece> Rebuild(RepairReceiver& receiver, bool& stopped);

private:
    struct Recovery;
    void ReadRecovery();
    // Reads the rebuilt piece back from the disk: raises unless it is the piece the check file
    // and the recovery files describe.
    void Prove(const std::string& rebuilt, const std::string& piece, const Md5Digest& md5) const;

    std::string basePath_;
    SetVerdict verdict_;
    std::vector<std::int32_t> lost_;
    std::vector<std::string> recoveryFiles_;
    std::unique_ptr<Recovery> recovery_;
    std::size_t shortfall_ = 0;
};

// The recovery files of the set under basePath that lie beside it, named as par2 names them after
// "<base>.split": the index first, then the volumes.
std::vector<std::string> RecoveryFilesOf(const std::string& basePath);
// The name a piece is rebuilt under until it is proven.
std::string RebuildingName(const std::string& piece);
