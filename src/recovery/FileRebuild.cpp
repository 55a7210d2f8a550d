/*
 * Numbers the slices of all files in one row, file after file, so that an index into slices_ is
 * also the index of that slice's constant and weight column in LostSlices. The constructor builds
 * this numbering, refuses work that is too large and solves for the weights; Run then only reads
 * ranges, adds up their weighted shares and writes the sums. Run needs a Shortfall of 0, since
 * LostSlices holds no weights otherwise. The set is kept by reference and must outlive the object.
 */
#include "recovery/FileRebuild.h"

#include "failures/Failures.h"
#include "files/CopyBlock.h"
#include "files/FileNameHandler.h"
#include "recovery/SliceConstants.h"

#include <algorithm>
#include <cstring>

namespace {

// About a minute of the field's products, at the most.
constexpr double MostSolvingSteps = 4e9;

}  // namespace

FileRebuild::FileRebuild(const RecoverySet& set, std::vector<std::string> paths, std::vector<std::size_t> lost)
    : set_(set), paths_(std::move(paths)), lostFiles_(std::move(lost))
{
    // With a file of 3 slices followed by a lost one of 2, lostSlices_ becomes 3, 4. The indices
    // come out rising and distinct, which the binary search in Run relies on.
    for (std::size_t file = 0; file < set.files.size(); ++file) {
        const bool isLost = std::find(lostFiles_.begin(), lostFiles_.end(), file) != lostFiles_.end();
        for (std::uint64_t slice = 0; slice < set.SlicesOf(set.files[file].length); ++slice) {
            if (isLost) lostSlices_.push_back(static_cast<std::uint32_t>(slices_.size()));
            slices_.push_back({file, slice * set.sliceSize});
        }
    }
    // Both refusals come before LostSlices is made, because its constructor is what allocates the
    // weights and runs the elimination. The steps are multiplied as doubles, so that large counts
    // cannot wrap round: 1000 lost slices of 4000 make 4e9, which is just allowed.
    const std::uint64_t memory = LostSlices::MemoryNeeded(lostSlices_.size(), slices_.size(), set.recovery.size());
    const std::string file = set.recovery.empty() ? std::string() : FileNamePart(set.recovery.front().file);
    const std::string solving = "solving for " + std::to_string(lostSlices_.size()) + " lost slices";
    if (memory > RecoveryMemoryBudget / 2)
        throw RecoveryFileRefused(file, solving + " would need more memory than the rebuild may take");
    // The weights take a product for each lost slice, slice and recovery slice used: as many
    // recovery slices as lost ones.
    if (static_cast<double>(lostSlices_.size()) * static_cast<double>(lostSlices_.size()) *
            static_cast<double>(slices_.size()) >
        MostSolvingSteps)
        throw RecoveryFileRefused(file, solving + " of " + std::to_string(slices_.size()) + " would take too long");
    // In the order of set.recovery, so that the indices RecoveryUsed gives can be used on
    // set_.recovery in Run.
    std::vector<std::uint16_t> exponents;
    for (const RecoverySliceAt& slice : set.recovery) exponents.push_back(slice.exponent);
    solution_ = std::make_unique<LostSlices>(InputSliceConstants(static_cast<std::uint32_t>(slices_.size())),
                                             lostSlices_, exponents);
}

// end is where the padding begins, not where the range stops. The file is opened anew for each
// range, so no handle is held from one slice to the next.
void FileRebuild::ReadRange(const std::string& path, std::int64_t offset, std::uint64_t end, std::uint8_t* to,
                            std::size_t bytes) const
{
    // Past the end of a file its slice is zeros, as the arithmetic pads it.
    std::memset(to, 0, bytes);
    // For a file of 10 bytes, a range of 4 at offset 8 reads 2 bytes and leaves 2 zeros; one at
    // offset 12 does not open the file.
    if (static_cast<std::uint64_t>(offset) >= end) return;
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, end - offset));
    BlockFile file = OpenExisting(path);
    while (count > 0) {
        const std::size_t got = ReadBlockAt(file, offset, to, count);
        // The file is shorter than its set says. Going on would take zeros for its bytes and
        // rebuild wrong data.
        if (got == 0) throw EInOutError(ReadBeyondEndCode);
        offset += static_cast<std::int64_t>(got);
        to += got;
        count -= got;
    }
    CloseFile(file);
}

bool FileRebuild::Run(const std::vector<BlockFile*>& outputs,
                      const std::function<bool(std::uint64_t done, std::uint64_t total)>& progress) const
{
    const std::vector<std::uint32_t>& used = solution_->RecoveryUsed();
    // One buffer for each lost slice and one for the slice read, within half the budget.
    const std::uint64_t share = RecoveryMemoryBudget / 2 / (lostSlices_.size() + 1) / 4 * 4;
    // The share is a multiple of 4, so no 16-bit element is split between two passes. With 3 lost
    // slices and 1030 bytes to share out, 1030 / 4 = 257 is rounded down to 256. The floor of 4
    // keeps the loop moving when the share comes to 0.
    const std::size_t range = static_cast<std::size_t>(std::max<std::uint64_t>(4, std::min(share, set_.sliceSize)));
    std::vector<std::vector<std::uint8_t>> rebuilt(lostSlices_.size(), std::vector<std::uint8_t>(range));
    std::vector<std::uint8_t*> into;
    for (auto& buffer : rebuilt) into.push_back(buffer.data());
    std::vector<std::uint8_t> read(range);
    const std::uint64_t total = set_.sliceSize * lostSlices_.size();
    for (std::uint64_t at = 0; at < set_.sliceSize; at += range) {
        const std::size_t bytes = static_cast<std::size_t>(std::min<std::uint64_t>(range, set_.sliceSize - at));
        // AddInput and AddRecovery add to what the buffers hold, so the sums of the pass before
        // must go first.
        for (auto& buffer : rebuilt) std::memset(buffer.data(), 0, bytes);
        for (std::uint32_t i = 0; i < slices_.size(); ++i) {
            // A lost slice has nothing to read: its share is what is being solved for.
            if (std::binary_search(lostSlices_.begin(), lostSlices_.end(), i)) continue;
            const Slice& slice = slices_[i];
            ReadRange(paths_[slice.file], static_cast<std::int64_t>(slice.offset + at), set_.files[slice.file].length,
                      read.data(), bytes);
            solution_->AddInput(i, read.data(), into.data(), bytes);
        }
        // u counts the recovery slices used, as AddRecovery expects, while used[u] is the place in
        // set_.recovery: the two differ once a dependent slice was passed over.
        for (std::size_t u = 0; u < used.size(); ++u) {
            const RecoverySliceAt& slice = set_.recovery[used[u]];
            // With no end given, nothing is taken for padding: a recovery file that stops early
            // raises.
            ReadRange(slice.file, slice.offset + static_cast<std::int64_t>(at), ~std::uint64_t{0}, read.data(), bytes);
            solution_->AddRecovery(u, read.data(), into.data(), bytes);
        }
        for (std::size_t k = 0; k < lostSlices_.size(); ++k) {
            const Slice& slice = slices_[lostSlices_[k]];
            const std::uint64_t length = set_.files[slice.file].length;
            // The rest of this slice is padding beyond the file's end. With slices of 8 bytes and
            // a length of 10, the second slice writes 2 bytes and no more.
            if (slice.offset + at >= length) continue;
            BlockFile& output =
                *outputs[std::find(lostFiles_.begin(), lostFiles_.end(), slice.file) - lostFiles_.begin()];
            // Each pass writes one range of every lost slice, so consecutive writes to an output
            // do not adjoin unless the range is a whole slice.
            MoveTo(output, static_cast<std::int64_t>(slice.offset + at));
            WriteWhole(output, reinterpret_cast<const char*>(rebuilt[k].data()),
                       static_cast<std::size_t>(std::min<std::uint64_t>(bytes, length - slice.offset - at)));
        }
        // Counted in whole slices, padding included, so the last pass reports exactly total.
        // Stopping here leaves the outputs partly written.
        if (!progress(std::min(total, (at + bytes) * lostSlices_.size()), total)) return false;
    }
    return true;
}
