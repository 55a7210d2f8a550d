#include "jobs/RepairSet.h"

#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/FileNameHandler.h"
#include "files/SetLock.h"
#include "names/PieceSet.h"
#include "proof/CheckFile.h"
#include "proof/Sha256.h"
#include "recovery/FileRebuild.h"
#include "recovery/RecoverySet.h"

#include <algorithm>

namespace {

// Tells the receiver what verify finds, and keeps the ordinals of the pieces that are lost.
class LostPieces : public VerifyReceiver {
public:
    explicit LostPieces(VerifyReceiver& receiver) : receiver_(receiver) {}

    void OnVerifyStart(const std::string& basePath, std::int32_t count, std::int64_t bytes) override
    {
        receiver_.OnVerifyStart(basePath, count, bytes);
    }
    bool OnVerifyProgress(const std::string& piece, std::int64_t done) override
    {
        return receiver_.OnVerifyProgress(piece, done);
    }
    void OnPieceVerdict(const std::string& piece, PieceVerdict verdict, const std::string& reason) override
    {
        if (verdict == PieceVerdict::Missing || verdict == PieceVerdict::Damaged || verdict == PieceVerdict::Unreadable)
            lost.push_back(ReadPieceName(FileNamePart(piece))->ordinal);
        receiver_.OnPieceVerdict(piece, verdict, reason);
    }

    std::vector<std::int32_t> lost;

private:
    VerifyReceiver& receiver_;
};

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::vector<std::string> RecoveryFilesOf(const std::string& basePath)
{
    const std::string index = FileNamePart(basePath) + ".split.par2";
    const std::string volume = FileNamePart(basePath) + ".split.vol";
    std::vector<std::string> names;
    ForEachNameBeside(basePath, [&](const std::string& name) {
        if (name == index || (name.compare(0, volume.size(), volume) == 0 && EndsWith(name, ".par2")))
            names.push_back(name);
    });
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return (a == index) != (b == index) ? a == index : a < b;
    });
    const std::string folder = basePath.substr(0, basePath.size() - FileNamePart(basePath).size());
    for (std::string& name : names) name = folder + name;
    return names;
}

namespace {

// Whether the file at path is the one the recovery set describes, as far as its File ID tells:
// the MD5 of its first 16 KiB with its length and name. A lost piece is not read: its File ID
// need only be the one its description makes.
bool IsDescribed(const RecoverableFile& file, const std::string& path, bool lost)
{
    Md5Digest first = file.md5First16KiB;
    if (!lost) {
        std::vector<char> bytes(Par2::IdentifiedLength);
        BlockFile piece = OpenExisting(path);
        std::size_t count = 0;
        while (count < bytes.size())
            if (const std::size_t got = ReadBlock(piece, bytes.data() + count, bytes.size() - count)) count += got;
            else break;
        CloseFile(piece);
        Md5 md5;
        md5.Add(bytes.data(), count);
        first = md5.Finish();
    }
    return first == file.md5First16KiB && Par2::FileId(first, file.length, file.name) == file.id;
}

// The first name that nothing stands under of "<piece>.damaged", "<piece>.damaged.2", ...
std::string DamagedName(const std::string& piece)
{
    std::string name = piece + ".damaged";
    for (int n = 2; LookUpFile(name).kind != FileKind::Missing; ++n) name = piece + ".damaged." + std::to_string(n);
    return name;
}

// The rebuilt pieces' files while they are written and proven: removed again unless put in place.
class RebuildingFiles {
public:
    RebuildingFiles(const std::vector<std::string>& pieces, Permissions permissions)
    {
        for (const std::string& piece : pieces) {
            const std::string name = RebuildingName(piece);
            // What an earlier rebuild that was killed left: never proven, so nothing of worth.
            const FileFacts left = LookUpFile(name);
            if (left.kind == FileKind::Regular && left.names == 1) RemoveFile(name);
            BlockFile file = CreateNew(name, permissions);
            // Whatever else stands there is not this run's to write or remove.
            if (!file.IsOpen()) throw EInOutError(ErrorFileExists);
            files_.push_back(std::move(file));
            names_.push_back(name);
            placed_.push_back(false);
        }
    }
    ~RebuildingFiles()
    {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (!placed_[i]) {
                files_[i] = BlockFile();
                RemoveFile(names_[i]);
            }
    }
    RebuildingFiles(const RebuildingFiles&) = delete;
    RebuildingFiles& operator=(const RebuildingFiles&) = delete;

    std::vector<BlockFile*> Files()
    {
        std::vector<BlockFile*> files;
        for (BlockFile& file : files_) files.push_back(&file);
        return files;
    }
    const std::string& NameOf(std::size_t i) const { return names_[i]; }
    void Placed(std::size_t i) { placed_[i] = true; }

private:
    std::vector<BlockFile> files_;
    std::vector<std::string> names_;
    std::vector<bool> placed_;
};

}  // namespace

struct SetRepair::Recovery {
    RecoverySet set;
    std::vector<std::size_t> lostFiles;
    std::unique_ptr<FileRebuild> rebuild;
    CheckFacts facts;
};

std::string RebuildingName(const std::string& piece)
{
    return piece + ".rebuilding";
}

SetRepair::SetRepair(const std::string& path, VerifyReceiver& receiver)
{
    LostPieces lost(receiver);
    verdict_ = VerifySet(path, lost);
    basePath_ = verdict_.basePath;
    lost_ = std::move(lost.lost);
    if (verdict_.stopped || lost_.empty()) return;
    recoveryFiles_ = RecoveryFilesOf(basePath_);
    if (!recoveryFiles_.empty()) ReadRecovery();
}

SetRepair::~SetRepair() = default;

void SetRepair::ReadRecovery()
{
    auto recovery = std::make_unique<Recovery>();
    recovery->facts = *ReadCheckFile(basePath_);
    const CheckFacts& facts = recovery->facts;
    const std::string baseName = FileNamePart(basePath_);
    const auto ordinalOf = [&](const std::string& name) {
        const auto parts = ReadPieceName(name);
        const bool ours = parts && parts->asMade && parts->base == baseName && parts->ordinal <= facts.count;
        return ours ? parts->ordinal : 0;
    };
    recovery->set = ReadRecoverySet(recoveryFiles_, [&](const std::string& name) { return ordinalOf(name) != 0; });
    if (recovery->set.files.empty()) return;
    // Every file of the recovery set is a piece of this set, of the length the check file gives.
    std::vector<std::string> paths;
    std::vector<bool> described(static_cast<std::size_t>(facts.count) + 1);
    for (std::size_t i = 0; i < recovery->set.files.size(); ++i) {
        const RecoverableFile& file = recovery->set.files[i];
        const std::int32_t ordinal = ordinalOf(file.name);
        if (ordinal == 0 || file.length != static_cast<std::uint64_t>(facts.PieceLengthOf(ordinal)))
            throw RecoveryFileRefused(FileNamePart(recoveryFiles_.front()),
                                      "it describes " + file.name + ", which is no piece of " + baseName + " as split");
        const bool lost = std::find(lost_.begin(), lost_.end(), ordinal) != lost_.end();
        // Recovery files of another split under the same names are no recovery of these pieces.
        if (!IsDescribed(file, MakePieceName(basePath_, ordinal), lost)) return;
        described[static_cast<std::size_t>(ordinal)] = true;
        paths.push_back(MakePieceName(basePath_, ordinal));
        if (lost) recovery->lostFiles.push_back(i);
    }
    recovery->rebuild = std::make_unique<FileRebuild>(recovery->set, std::move(paths), recovery->lostFiles);
    // A lost piece the recovery set does not cover cannot be rebuilt from it: it must be found.
    const auto uncovered = std::count_if(lost_.begin(), lost_.end(), [&](std::int32_t ordinal) {
        return !described[static_cast<std::size_t>(ordinal)];
    });
    shortfall_ = recovery->rebuild->Shortfall() + static_cast<std::size_t>(uncovered);
    recovery_ = std::move(recovery);
}

std::string SetRepair::Outlook() const
{
    if (lost_.empty() || !HasRecoveryFiles()) return {};
    if (!recovery_) return NoRecoverySet(FileNamePart(basePath_)).Message();
    if (shortfall_ != 0) return RecoveryTooSmall(FileNamePart(basePath_), lost_.size(), shortfall_).Message();
    return RecoveryCanRebuild(lost_.size());
}

void SetRepair::CheckRebuildable() const
{
    if (!recovery_) throw NoRecoverySet(FileNamePart(basePath_));
    if (shortfall_ != 0) throw RecoveryTooSmall(FileNamePart(basePath_), lost_.size(), shortfall_);
}

std::vector<RebuiltPiece> SetRepair::Rebuild(RepairReceiver& receiver, bool& stopped)
{
    stopped = false;
    if (lost_.empty()) return {};
    CheckRebuildable();
    const SetLock lock(basePath_);
    std::vector<std::string> pieces;
    const std::string folder = basePath_.substr(0, basePath_.size() - FileNamePart(basePath_).size());
    for (const std::size_t file : recovery_->lostFiles) pieces.push_back(folder + recovery_->set.files[file].name);
    RebuildingFiles rebuilding(pieces, LookUpFile(CheckFileName(basePath_)).permissions);
    if (!recovery_->rebuild->Run(rebuilding.Files(), [&](std::uint64_t done, std::uint64_t total) {
            return receiver.OnRepairProgress(done, total);
        })) {
        stopped = true;
        return {};
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        FlushFile(*rebuilding.Files()[i]);
        CloseFile(*rebuilding.Files()[i]);
        Prove(rebuilding.NameOf(i), pieces[i], recovery_->set.files[recovery_->lostFiles[i]].md5);
    }
    std::vector<RebuiltPiece> rebuilt;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        RebuiltPiece piece{pieces[i], {}};
        // A damaged piece, or whatever else stands under its name, is kept beside it, never lost.
        if (LookUpFile(pieces[i]).kind != FileKind::Missing) {
            piece.damagedKeptAs = DamagedName(pieces[i]);
            RenameOver(pieces[i], piece.damagedKeptAs);
        }
        RenameOver(rebuilding.NameOf(i), pieces[i]);
        rebuilding.Placed(i);
        rebuilt.push_back(std::move(piece));
    }
    // The pieces are told rebuilt, and a join may go on to remove others, only once their new
    // names are on the disk too.
    FlushFolderOf(pieces.front());
    // What verify would find now.
    for (const PieceVerdict lost : {PieceVerdict::Damaged, PieceVerdict::Missing, PieceVerdict::Unreadable}) {
        verdict_.counts[static_cast<std::size_t>(PieceVerdict::Ok)] += verdict_.counts[static_cast<std::size_t>(lost)];
        verdict_.counts[static_cast<std::size_t>(lost)] = 0;
    }
    lost_.clear();
    std::sort(rebuilt.begin(), rebuilt.end(), [](const RebuiltPiece& a, const RebuiltPiece& b) {
        return ReadPieceName(FileNamePart(a.piece))->ordinal < ReadPieceName(FileNamePart(b.piece))->ordinal;
    });
    return rebuilt;
}

void SetRepair::Prove(const std::string& rebuilt, const std::string& piece, const Md5Digest& md5) const
{
    Sha256 sha256;
    Md5 md5OfPiece;
    std::vector<char> block(1 << 20);
    BlockFile file = OpenExisting(rebuilt);
    while (const std::size_t count = ReadBlock(file, block.data(), block.size())) {
        sha256.Add(block.data(), count);
        md5OfPiece.Add(block.data(), count);
    }
    CloseFile(file);
    const std::int32_t ordinal = ReadPieceName(FileNamePart(piece))->ordinal;
    if (sha256.Finish() != recovery_->facts.digests[static_cast<std::size_t>(ordinal - 1)] ||
        md5OfPiece.Finish() != md5)
        throw PieceDamaged(FileNamePart(rebuilt));
}
