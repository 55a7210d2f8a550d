#include "CheckPieceSet.h"

#include "FileNameHandler.h"
#include "PieceSet.h"
#include "failures/Failures.h"

#include <cctype>
#include <limits>
#include <map>

namespace {

bool EndsWithExtension(const std::string& name)
{
    const std::string extension = PieceExtension;
    if (name.size() < extension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[name.size() - extension.size() + i]);
        if (std::tolower(c) != extension[i]) return false;
    }
    return true;
}

// The ordinal that a name in the folder would carry as a piece of a base whose own name is
// baseNameLength long; 0 when it has no such form.
std::int64_t OrdinalIn(const std::string& name, std::size_t baseNameLength)
{
    const std::size_t extensionLength = std::char_traits<char>::length(PieceExtension);
    if (name.size() <= baseNameLength + 1 + extensionLength || name[baseNameLength] != '.' || !EndsWithExtension(name))
        return 0;
    const std::string digits = name.substr(baseNameLength + 1, name.size() - baseNameLength - 1 - extensionLength);
    if (digits.size() > 10) return 0;
    std::int64_t ordinal = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') return 0;
        ordinal = ordinal * 10 + (digit - '0');
    }
    return ordinal;
}

// True when a piece of the set with an ordinal above count lies in the folder. The folder is
// read, not just the next name, so that a piece beyond any gap is found; each candidate is then
// confirmed under the very name the split gives it.
bool PieceBeyond(const std::string& basePath, std::int32_t count)
{
    const std::size_t baseNameLength = FileNamePart(basePath).size();
    for (const std::string& name : NamesBeside(basePath)) {
        const std::int64_t ordinal = OrdinalIn(name, baseNameLength);
        if (ordinal > count && ordinal <= std::numeric_limits<std::int32_t>::max() &&
            PieceExists(MakePieceName(basePath, static_cast<std::int32_t>(ordinal))))
            return true;
    }
    return false;
}

// What the piece really is, read from the piece opened for reading.
FileFacts OpenedFacts(const std::string& name)
{
    const FileFacts found = LookUpFile(name);
    // Gone since it was listed (here or at the open below): another run has just joined it.
    if (found.kind == FileKind::Missing) throw IncompletePieceSet(FileNamePart(name));
    if (found.kind != FileKind::Regular) throw NotARegularFile(FileNamePart(name));
    BlockFile piece;
    try {
        piece = OpenExisting(name);
    } catch (const EInOutError& failure) {
        if (failure.ErrorCode() == ErrorFileNotFound) throw IncompletePieceSet(FileNamePart(name));
        throw;
    }
    const FileFacts opened = FactsOf(piece);
    CloseFile(piece);
    if (opened.kind != FileKind::Regular) throw NotARegularFile(FileNamePart(name));
    return opened;
}

}  // namespace

std::vector<CheckedPiece> CheckPieceSet(const std::string& basePath, const FileFacts& target)
{
    const std::vector<std::string> names = ListPieces(basePath);
    const auto count = static_cast<std::int32_t>(names.size());
    if (PieceBeyond(basePath, count)) throw IncompletePieceSet(FileNamePart(MakePieceName(basePath, count + 1)));
    if (target.kind != FileKind::Missing && target.kind != FileKind::Regular)
        throw NotARegularFile(FileNamePart(basePath));

    std::map<FileIdentity, std::string> seen;
    if (target.kind == FileKind::Regular) seen.emplace(target.identity, basePath);
    std::vector<CheckedPiece> pieces;
    for (const std::string& name : names) {
        const FileFacts facts = OpenedFacts(name);
        const auto [known, isNew] = seen.emplace(facts.identity, name);
        if (!isNew) throw SameFile(FileNamePart(name), FileNamePart(known->second));

        const bool last = pieces.size() + 1 == names.size();
        if (facts.length == 0) throw PieceEmpty(FileNamePart(name));
        if (!pieces.empty()) {
            const CheckedPiece& first = pieces.front();
            if (facts.length > first.length) throw PieceLonger(FileNamePart(name), FileNamePart(first.name));
            if (facts.length < first.length && !last) throw PieceShorter(FileNamePart(name), FileNamePart(first.name));
        }
        pieces.push_back({name, facts.length});
    }
    return pieces;
}
