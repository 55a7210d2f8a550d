// Lost files of a recovery set rebuilt from the rest of its files and its recovery slices, a
// range of every slice at a time, so that memory stays within the budget whatever the slices'
// size: each pass reads the same range of every slice at hand and writes that range of each lost
// slice.
#pragma once

#include "files/BlockFile.h"
#include "recovery/LostSlices.h"
#include "recovery/RecoverySet.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileRebuild {
public:
    // paths: where each file of the set lies, in the set's order; lost: the indices of those lost,
    // whose paths are not read. Raises RecoveryFileRefused when solving for them would take more
    // memory than the budget.
    FileRebuild(const RecoverySet& set, std::vector<std::string> paths, std::vector<std::size_t> lost);

    // How many more recovery slices the lost files need; 0 when they can be rebuilt.
    std::size_t Shortfall() const { return solution_->Shortfall(); }

    // Writes each lost file whole into its output (in the order lost was given), each opened
    // empty. progress is told the bytes of slices done of all, after each pass; false from it
    // stops the rebuild, and Run returns false.
    bool Run(const std::vector<BlockFile*>& outputs,
             const std::function<bool(std::uint64_t done, std::uint64_t total)>& progress) const;

private:
    struct Slice {
        std::size_t file;
        std::uint64_t offset;  // in its file
    };
    void ReadRange(const std::string& path, std::int64_t offset, std::uint64_t end, std::uint8_t* to,
                   std::size_t bytes) const;

    const RecoverySet& set_;
    std::vector<std::string> paths_;
    std::vector<std::size_t> lostFiles_;
    std::vector<Slice> slices_;
    std::vector<std::uint32_t> lostSlices_;
    std::unique_ptr<LostSlices> solution_;
};
