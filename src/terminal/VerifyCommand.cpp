// tesselo verify PIECE|CHECKFILE: each piece of the set held against its check file, one line
// per piece in the manner of sha256sum -c, and a summary; no file is changed.
#include "Commands.h"

#include "Messages.h"
#include "ProgressLine.h"
#include "StopSignal.h"
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/FileNameHandler.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"
#include "proof/Sha256.h"

#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t ReadSize = 1024 * 1024;

// The set's base path, from one of its pieces or from its check file.
std::string BasePathOf(const std::string& file)
{
    const std::string path = ExpandLongFileName(file);
    const std::string extension = CheckFileExtension;
    if (path.size() > extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
        return path.substr(0, path.size() - extension.size());
    return PieceBasePath(path);
}

class SetCheck {
public:
    SetCheck(const std::string& basePath, const CheckFacts& facts, bool quiet)
        : basePath_(basePath), facts_(facts), progress_(!quiet && StandardErrorIsTerminal()), block_(ReadSize)
    {
        for (std::int32_t ordinal = 1; ordinal <= facts.count; ++ordinal) total_ += facts.PieceLengthOf(ordinal);
    }

    // Checks every piece; false when a stop signal came first.
    bool CheckPieces()
    {
        for (std::int32_t ordinal = 1; ordinal <= facts_.count; ++ordinal) {
            const std::string name = MakePieceName(basePath_, ordinal);
            const FileFacts found = LookUpFile(name);
            const std::int64_t length = facts_.PieceLengthOf(ordinal);
            if (found.kind != FileKind::Regular) Report(name, "MISSING", missing_);
            else if (found.length != length) Report(name, "DAMAGED", damaged_);
            else if (!CheckPiece(name, ordinal)) return false;
            done_ += length;
        }
        // A piece of the set past the last one listed is not the set's: the combine refuses it.
        const std::string next = MakePieceName(basePath_, facts_.count + 1);
        if (PieceExists(next)) Report(next, "NOT IN THE CHECK FILE", unlisted_);
        return true;
    }

    // "report.doc: all 7 pieces OK", or what is wrong; true when all is well.
    bool Summary() const
    {
        const std::string name = FileNamePart(basePath_), count = std::to_string(facts_.count);
        if (ok_ == facts_.count && unlisted_ == 0) {
            std::printf("%s: all %s pieces OK\n", name.c_str(), count.c_str());
            return true;
        }
        std::string summary = name + ": " + std::to_string(ok_) + " of " + count + " pieces OK";
        if (damaged_ > 0) summary += ", " + std::to_string(damaged_) + " DAMAGED";
        if (missing_ > 0) summary += ", " + std::to_string(missing_) + " MISSING";
        if (unreadable_ > 0) summary += ", " + std::to_string(unreadable_) + " UNREADABLE";
        if (unlisted_ > 0) summary += ", " + std::to_string(unlisted_) + " NOT IN THE CHECK FILE";
        std::printf("%s\n", summary.c_str());
        return false;
    }

private:
    // Hashes the piece and reports it; false when a stop signal came first.
    bool CheckPiece(const std::string& name, std::int32_t ordinal)
    {
        Sha256 hash;
        try {
            BlockFile piece = OpenExisting(name);
            std::int64_t read = 0;
            while (const std::size_t count = ReadBlock(piece, block_.data(), block_.size())) {
                hash.Add(block_.data(), count);
                read += static_cast<std::int64_t>(count);
                progress_.Show(FileNamePart(name), done_ + read, total_);
                if (StopSignal() != 0) return false;
            }
            CloseFile(piece);
        } catch (const Exception& failure) {
            Report(name, "UNREADABLE", unreadable_);
            ShowMessage(failure.Message());
            return true;
        }
        if (hash.Finish() == facts_.digests[ordinal - 1]) Report(name, "OK", ok_);
        else Report(name, "DAMAGED", damaged_);
        return true;
    }

    void Report(const std::string& name, const char* verdict, std::int32_t& tally)
    {
        progress_.Clear();
        std::printf("%s: %s\n", FileNamePart(name).c_str(), verdict);
        std::fflush(stdout);
        ++tally;
    }

    const std::string& basePath_;
    const CheckFacts& facts_;
    ProgressLine progress_;
    std::vector<char> block_;
    std::int64_t done_ = 0, total_ = 0;
    std::int32_t ok_ = 0, damaged_ = 0, missing_ = 0, unreadable_ = 0, unlisted_ = 0;
};

}  // namespace

int RunVerify(const CommandOptions& options)
{
    const std::string basePath = BasePathOf(options.file);
    const std::optional<CheckFacts> facts = ReadCheckFile(basePath);
    if (!facts) {
        ShowMessage(FileNamePart(CheckFileName(basePath)) + " is not there: the set of " + FileNamePart(basePath) +
                    " has no check file to verify it against");
        return ExitFailure;
    }
    if (!facts->Finished()) throw SplitUnfinished(FileNamePart(basePath));
    SetCheck check(basePath, *facts, options.quiet);
    if (!check.CheckPieces()) {
        ShowMessage("Stopped");
        return ExitForSignal(StopSignal());
    }
    return check.Summary() ? ExitSuccess : ExitFailure;
}
