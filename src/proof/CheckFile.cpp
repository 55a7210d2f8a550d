#include "proof/CheckFile.h"

#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/CopyBlock.h"
#include "files/FileNameHandler.h"
#include "files/TemporaryFile.h"
#include "names/Digits.h"
#include "names/PieceSet.h"
#include "names/RecoveryNames.h"

#include <algorithm>
#include <limits>

namespace {

// The first line of every check file: what it is, and the version of its facts.
const std::string Heading = "# Tesselo check file ";
const std::string LengthKey = "# length ";
const std::string PieceLengthKey = "# piece length ";
const std::string CountKey = "# pieces ";

// Lines are read and written through a buffer of this size, whatever the number of pieces.
constexpr std::size_t BufferSize = 64 * 1024;
// No line this program reads is longer: a piece name and its digest.
constexpr std::size_t MaxLineLength = 4096;
constexpr std::size_t DigestDigits = 2 * std::tuple_size<Sha256Digest>::value;

// A set has an index and at most one volume for each binary digit of its recovery slices' count.
constexpr std::size_t MostRecoveryFiles = 17;

// The longest number a fact is written with: any file length fits.
constexpr std::size_t MaxFactDigits = 18;

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// A piece's line as sha256sum writes it: a name with a line feed or a backslash has each spelt
// as an escape ("\n", "\\"), and a backslash before the digest says that it is.
std::string DigestLine(const Sha256Digest& digest, const std::string& name)
{
    if (name.find_first_of("\n\\") == std::string::npos) return HexOf(digest) + "  " + name + "\n";
    std::string line = "\\" + HexOf(digest) + "  ";
    for (const char c : name) {
        if (c == '\n') line += "\\n";
        else if (c == '\\') line += "\\\\";
        else line += c;
    }
    return line + "\n";
}

// The name an escaped line spells, as sha256sum reads it (which also writes a carriage return
// as "\r"); nothing for an escape that it does not know.
std::optional<std::string> Unescaped(const std::string& text)
{
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            name += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        const char c = text[i];
        if (c == 'n') name += '\n';
        else if (c == 'r') name += '\r';
        else if (c == '\\') name += '\\';
        else return std::nullopt;
    }
    return name;
}

// Reads the check file of one set line by line and takes in what it says.
class CheckFileReader {
public:
    CheckFileReader(const std::string& basePath, const std::string& name, std::int64_t fileLength)
        : baseName_(FileNamePart(basePath)), shownName_(FileNamePart(name)), fileLength_(fileLength)
    {
    }

    void Take(std::string line)
    {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lines_;
        if (lines_ == 1) {
            if (!StartsWith(line, Heading) ||
                DecimalNumber(line.substr(Heading.size()), MaxFactDigits) != CheckFileVersion)
                Refuse();
        } else if (StartsWith(line, LengthKey)) {
            facts_.length = Fact(line, LengthKey, std::numeric_limits<std::int64_t>::max());
        } else if (StartsWith(line, PieceLengthKey)) {
            facts_.pieceLength = Fact(line, PieceLengthKey, std::numeric_limits<std::int64_t>::max());
        } else if (StartsWith(line, CountKey)) {
            facts_.count = static_cast<std::int32_t>(Fact(line, CountKey, std::numeric_limits<std::int32_t>::max()));
        } else if (line.empty() || line[0] == '#') {
            // A comment of someone else's, or an empty line: nothing to take.
        } else {
            TakeDigest(std::move(line));
        }
    }

    CheckFacts Facts()
    {
        if (lines_ == 0 || facts_.pieceLength <= 0 || facts_.length < 0) Refuse();
        // The facts must agree with each other: as many pieces as the lengths give.
        const std::int64_t count = (facts_.length + facts_.pieceLength - 1) / facts_.pieceLength;
        if (count != facts_.count) Refuse();
        // No digest at all: the split did not finish. Some but not all: the file is damaged.
        if (!facts_.digests.empty() && !facts_.Finished()) Refuse();
        return std::move(facts_);
    }

    [[noreturn]] void Refuse() const { throw CheckFileUnreadable(shownName_); }

private:
    std::int64_t Fact(const std::string& line, const std::string& key, std::int64_t largest) const
    {
        const std::int64_t number = DecimalNumber(line.substr(key.size()), MaxFactDigits);
        if (number < 0 || number > largest) Refuse();
        return number;
    }

    // "<64 hex digits> <space or *><piece name>", as sha256sum writes it in text or binary mode,
    // escaped or not; the pieces in order, each once.
    void TakeDigest(std::string line)
    {
        const bool escaped = line[0] == '\\';
        if (escaped) line.erase(0, 1);
        if (line.size() < DigestDigits + 3 || line[DigestDigits] != ' ' ||
            (line[DigestDigits + 1] != ' ' && line[DigestDigits + 1] != '*'))
            Refuse();
        Sha256Digest digest{};
        for (std::size_t i = 0; i < DigestDigits; i += 2) {
            const int high = DigitValue(line[i], 16), low = DigitValue(line[i + 1], 16);
            if (high < 0 || low < 0) Refuse();
            digest[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
        }
        const auto next = static_cast<std::int32_t>(facts_.digests.size()) + 1;
        std::optional<std::string> name = line.substr(DigestDigits + 2);
        if (escaped) name = Unescaped(*name);
        if (!name) Refuse();
        // Recovery files follow every piece.
        if (next > facts_.count && IsRecoveryFileName(*name, baseName_) &&
            facts_.recoveryFiles.size() < MostRecoveryFiles && !Listed(*name)) {
            facts_.recoveryFiles.push_back({std::move(*name), digest});
            return;
        }
        if (!facts_.recoveryFiles.empty() || next > facts_.count || OrdinalOf(*name) != next) Refuse();
        // Room for every digest at once, as growing would hold the old and the new room at a
        // time; never more than the lines the file can hold, whatever count it claims.
        if (facts_.digests.empty())
            facts_.digests.reserve(static_cast<std::size_t>(
                std::min<std::int64_t>(facts_.count, fileLength_ / static_cast<std::int64_t>(DigestDigits + 3))));
        facts_.digests.push_back(digest);
    }

    bool Listed(const std::string& name) const
    {
        for (const ListedFile& listed : facts_.recoveryFiles)
            if (listed.name == name) return true;
        return false;
    }

    // The ordinal of the piece of this set that carries the name; 0 when none does.
    std::int32_t OrdinalOf(const std::string& name) const
    {
        const std::optional<PieceNameParts> parts = ReadPieceName(name);
        // Only the name the split gives it: no other spelling of the same number.
        return parts && parts->asMade && parts->base == baseName_ ? parts->ordinal : 0;
    }

    std::string baseName_;
    std::string shownName_;
    std::int64_t fileLength_;
    CheckFacts facts_;
    std::int64_t lines_ = 0;
};

}  // namespace

std::int64_t CheckFacts::PieceLengthOf(std::int32_t ordinal) const
{
    return std::min(pieceLength, length - OffsetOf(ordinal));
}

std::string CheckFileName(const std::string& basePath)
{
    return basePath + CheckFileExtension;
}

void WriteCheckFile(const std::string& basePath, const CheckFacts& facts, Permissions permissions)
{
    const std::string name = CheckFileName(basePath);
    // Names no longer than the check file's own.
    std::string temporary;
    BlockFile file = CreateTemporary(basePath + ".split.new", basePath + ".split.n", permissions, temporary);
    try {
        std::string text = Heading + std::to_string(CheckFileVersion) + "\n" + LengthKey +
                           std::to_string(facts.length) + "\n" + PieceLengthKey + std::to_string(facts.pieceLength) +
                           "\n" + CountKey + std::to_string(facts.count) + "\n";
        for (std::size_t k = 0; k < facts.digests.size(); ++k) {
            text += DigestLine(facts.digests[k],
                               FileNamePart(MakePieceName(basePath, static_cast<std::int32_t>(k + 1))));
            if (text.size() >= BufferSize) {
                WriteWhole(file, text.data(), text.size());
                text.clear();
            }
        }
        for (const ListedFile& listed : facts.recoveryFiles) text += DigestLine(listed.digest, listed.name);
        WriteWhole(file, text.data(), text.size());
        FlushFile(file);
        CloseFile(file);
        RenameOver(temporary, name);
    } catch (...) {
        file = BlockFile();
        RemoveFile(temporary);
        throw;
    }
}

std::optional<CheckFacts> ReadCheckFile(const std::string& basePath)
{
    const std::string name = CheckFileName(basePath);
    const FileFacts found = LookUpFile(name);
    if (found.kind == FileKind::Missing) return std::nullopt;
    CheckFileReader reader(basePath, name, found.length);
    if (found.kind == FileKind::Link) throw LinkNotFollowed(FileNamePart(name));
    if (found.kind != FileKind::Regular) reader.Refuse();

    BlockFile file = OpenExisting(name);
    std::string buffer(BufferSize, '\0');
    std::string line;
    while (const std::size_t got = ReadBlock(file, buffer.data(), buffer.size())) {
        for (std::size_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                reader.Take(std::move(line));
                line.clear();
            } else if (c == '\0' || line.size() == MaxLineLength) {
                reader.Refuse();
            } else {
                line += c;
            }
        }
    }
    CloseFile(file);
    // A last line without its line feed is taken as it is.
    if (!line.empty()) reader.Take(std::move(line));
    return reader.Facts();
}
