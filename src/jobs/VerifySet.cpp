#include "jobs/VerifySet.h"

#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/FileNameHandler.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"
#include "proof/Sha256.h"

#include <vector>

namespace {

constexpr std::size_t ReadSize = 1024 * 1024;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The base path of the set that a piece, the check file or the file cut into the set names.
std::string SetOfName(const std::string& path)
{
    if (EndsWith(path, CheckFileExtension)) {
        const std::string basePath = path.substr(0, path.size() - std::char_traits<char>::length(CheckFileExtension));
        if (!FileNamePart(basePath).empty()) return basePath;
    }
    const std::string basePath = BaseOfPiece(path);
    return basePath.empty() ? path : basePath;
}

// Reads each piece of one set whole and gives each its verdict.
class SetCheck {
public:
    SetCheck(const std::string& basePath, const CheckFacts& facts, VerifyReceiver& receiver)
        : facts_(facts), receiver_(receiver), block_(ReadSize)
    {
        verdict_.basePath = basePath;
        verdict_.count = facts.count;
    }

    SetVerdict Run()
    {
        std::int64_t bytes = 0;
        for (std::int32_t ordinal = 1; ordinal <= facts_.count; ++ordinal) bytes += facts_.PieceLengthOf(ordinal);
        receiver_.OnVerifyStart(verdict_.basePath, facts_.count, bytes);
        for (std::int32_t ordinal = 1; ordinal <= facts_.count; ++ordinal) {
            const std::string name = MakePieceName(verdict_.basePath, ordinal);
            const FileFacts found = LookUpFile(name);
            const std::int64_t length = facts_.PieceLengthOf(ordinal);
            if (found.kind != FileKind::Regular) Tell(name, PieceVerdict::Missing);
            else if (found.length != length) Tell(name, PieceVerdict::Damaged);
            else if (!CheckPiece(name, ordinal)) return verdict_;
            done_ += length;
        }
        // A piece of the set past the last one listed is not the set's: the combine refuses it.
        for (const std::int32_t ordinal : PieceOrdinalsThere(verdict_.basePath))
            if (ordinal > facts_.count) Tell(MakePieceName(verdict_.basePath, ordinal), PieceVerdict::Unlisted);
        return verdict_;
    }

private:
    // Hashes the piece and tells its verdict; false when the receiver stopped the job first.
    bool CheckPiece(const std::string& name, std::int32_t ordinal)
    {
        Sha256 hash;
        try {
            BlockFile piece = OpenExisting(name);
            std::int64_t read = 0;
            while (const std::size_t count = ReadBlock(piece, block_.data(), block_.size())) {
                hash.Add(block_.data(), count);
                read += static_cast<std::int64_t>(count);
                if (!receiver_.OnVerifyProgress(name, done_ + read)) {
                    verdict_.stopped = true;
                    return false;
                }
            }
            CloseFile(piece);
        } catch (const Exception& failure) {
            Tell(name, PieceVerdict::Unreadable, failure.Message());
            return true;
        }
        Tell(name, hash.Finish() == facts_.digests[ordinal - 1] ? PieceVerdict::Ok : PieceVerdict::Damaged);
        return true;
    }

    void Tell(const std::string& name, PieceVerdict verdict, const std::string& reason = {})
    {
        ++verdict_.counts[static_cast<std::size_t>(verdict)];
        receiver_.OnPieceVerdict(name, verdict, reason);
    }

    const CheckFacts& facts_;
    VerifyReceiver& receiver_;
    std::vector<char> block_;
    std::int64_t done_ = 0;
    SetVerdict verdict_;
};

}  // namespace

bool SetVerdict::Whole() const
{
    VerdictCounts whole{};
    whole[static_cast<std::size_t>(PieceVerdict::Ok)] = count;
    return !stopped && counts == whole;
}

std::string SetVerdict::Summary() const
{
    return VerifySummary(FileNamePart(basePath), count, counts);
}

SetVerdict VerifySet(const std::string& path, VerifyReceiver& receiver)
{
    const std::string basePath = SetOfName(ExpandLongFileName(path));
    // A path that ends in its folder ("report.doc/", "/") names no file of any set: told by the
    // path as given, since a set of a blank name means nothing to the user.
    if (FileNamePart(basePath).empty()) throw NotAPiece(path);
    const std::optional<CheckFacts> facts = ReadCheckFile(basePath);
    if (!facts) throw NoCheckFile(FileNamePart(CheckFileName(basePath)), FileNamePart(basePath));
    if (!facts->Finished()) throw SplitUnfinished(FileNamePart(basePath));
    return SetCheck(basePath, *facts, receiver).Run();
}
