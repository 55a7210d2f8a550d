/*
 * Turns PAR 2.0 recovery files into one consistent description of a recovery set. ReadRecoverySet
 * runs a PacketScan over each path in turn; the scans sort what they accept by set id into one map
 * of SetPackets and share one count of the memory held. Once the files are read, the set that
 * names most pieces is chosen, and CheckedSet holds its packets against its main packet and moves
 * them into a RecoverySet. A contradiction met while scanning is only noted in its set, so that it
 * matters only if that set is chosen, while running over a budget ends the read at once.
 */
#include "recovery/RecoverySet.h"

#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/FileNameHandler.h"
#include "recovery/SliceConstants.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

using Par2::Bytes;

// No packet but a recovery slice is longer: a main packet of the most files, or the slice
// checksums of a file of the most slices, fit well inside.
constexpr std::uint64_t LongestDescribingPacket = 1u << 20;
// The bytes read at a time where a packet's MD5 is worked out or the next packet looked for.
constexpr std::size_t ReadAtOnce = 1u << 20;

// Goes from the last byte down, so that the first ends up lowest: 2C 01 00 00 gives 1 * 256 + 44 =
// 300. The result has room for 8 bytes at most.
std::uint64_t NumberAt(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

// Copies 16 bytes without a check of its own, so the body's size must have been tested before.
Par2::Id IdAt(const std::uint8_t* bytes)
{
    Par2::Id id{};
    std::memcpy(id.data(), bytes, id.size());
    return id;
}

// Packets come in any order, so an entry can start from slice checksums alone; described tells
// whether the file's description has come too.
struct Description {
    RecoverableFile file;
    bool described = false;
};

// Everything of one recovery set id that the files held, not yet checked against each other;
// where each came from, so that a failure names the file.
struct SetPackets {
    std::string mainFile;
    Bytes main;
    std::map<Par2::Id, Description> files;
    std::map<Par2::Id, std::string> checksumFile;
    // One exponent may stand here several times, from several files; CheckedSet keeps the first.
    std::vector<std::pair<RecoverySliceAt, std::uint64_t>> recovery;  // and the slice's length
    // The descriptions whose name isPiece accepted, each File ID counted once; the choice between
    // sets rests on it.
    std::size_t pieceNames = 0;
    // The files that gave packets to the set, and the first packet that did not add up.
    std::vector<std::string> from;
    std::string problemFile, problem;

    // Raises nothing itself, since this set may not be the one chosen; CheckedSet raises what is
    // noted here.
    void Found(const std::string& file, const std::string& why)
    {
        if (problem.empty()) {
            problemFile = file;
            problem = why;
        }
    }
};

// One recovery file read packet by packet, with a damaged stretch passed over to the next magic.
class PacketScan {
public:
    PacketScan(const std::string& path, std::map<Par2::Id, SetPackets>& sets, std::uint64_t& held,
               const std::function<bool(const std::string&)>& isPiece)
        : path_(path), sets_(sets), held_(held), isPiece_(isPiece), file_(OpenExisting(path)),
          length_(FactsOf(file_).length), buffer_(ReadAtOnce)
    {
    }

    // The number of packets of any set taken from the file.
    std::size_t Scan()
    {
        std::size_t taken = 0;
        std::int64_t at = 0;
        while (at >= 0 && length_ - at >= static_cast<std::int64_t>(Par2::HeaderLength)) {
            std::uint8_t bytes[Par2::HeaderLength];
            const auto header = ReadExactly(at, bytes, sizeof bytes) ? Par2::DecodeHeader(bytes) : std::nullopt;
            if (header && Fits(*header, at) && Take(*header, at)) {
                ++taken;
                // A packet taken is stepped over whole, so that a magic inside its body is not
                // mistaken for a packet.
                at += static_cast<std::int64_t>(header->length);
            } else {
                // From at + 1, not from the packet's stated end, which may be damaged too; from at
                // itself the same magic would be found again without end.
                at = NextMagic(at + 1);
            }
        }
        return taken;
    }

private:
    // The lower bound keeps Take's subtraction of the header from wrapping and makes Scan move
    // forward; the upper one keeps the body inside the file. Scan has made sure that at is not
    // beyond the end.
    bool Fits(const Par2::PacketHeader& header, std::int64_t at) const
    {
        return header.length >= Par2::HeaderLength && header.length % 4 == 0 &&
               header.length <= static_cast<std::uint64_t>(length_ - at);
    }

    // A single read may give fewer bytes than asked for, so it goes on until count is reached;
    // false means that the file ended first.
    bool ReadExactly(std::int64_t at, std::uint8_t* to, std::size_t count)
    {
        while (count > 0) {
            const std::size_t got = ReadBlockAt(file_, at, to, count);
            if (got == 0) return false;
            at += static_cast<std::int64_t>(got);
            to += got;
            count -= got;
        }
        return true;
    }

    // Where the next packet's magic starts from at on, or -1. The stretch read is kept, so that a
    // file of many magics in a row is read once, not once for each.
    std::int64_t NextMagic(std::int64_t at)
    {
        const std::int64_t magic = static_cast<std::int64_t>(Par2::Magic.size());
        if (window_.empty()) window_.resize(ReadAtOnce);
        while (length_ - at >= magic) {
            const std::int64_t windowEnd = windowStart_ + static_cast<std::int64_t>(windowLength_);
            // Read anew when at lies before the window or fewer than 8 of its bytes are left,
            // which also covers a jump past its end after a long packet. The loop's condition
            // promises at least 8 bytes for the new window, so the next round searches it.
            if (at < windowStart_ || windowEnd - at < magic) {
                windowLength_ = static_cast<std::size_t>(std::min<std::int64_t>(ReadAtOnce, length_ - at));
                windowStart_ = at;
                if (!ReadExactly(at, window_.data(), windowLength_)) return -1;
                continue;
            }
            const auto from = window_.begin() + (at - windowStart_), to = window_.begin() + windowLength_;
            const auto found = std::search(from, to, Par2::Magic.begin(), Par2::Magic.end());
            if (found != to) return windowStart_ + (found - window_.begin());
            // Steps back over the window's last 7 bytes, which may be the start of a magic that
            // goes on in the next: a window ending at 1000 is followed by one from 993.
            at = windowEnd - magic + 1;
        }
        return -1;
    }

    // Works out the MD5 of the packet's body as it streams past, and keeps the body where it
    // describes the set; true when the packet's MD5 is right.
    bool Take(const Par2::PacketHeader& header, std::int64_t at)
    {
        const bool isSlice = header.type == Par2::RecoverySliceType;
        const bool describes = header.type == Par2::MainType || header.type == Par2::FileDescriptionType ||
                               header.type == Par2::SliceChecksumType;
        // Packets of other types, the creator's among them, are stepped over by their stated
        // length without being hashed or kept.
        if (!isSlice && !describes) return true;
        const std::uint64_t bodyLength = header.length - Par2::HeaderLength;
        // Refused before a byte of it is read, so that a false length cannot make the body grow;
        // Scan then looks for a magic inside it.
        if (describes && bodyLength > LongestDescribingPacket) return false;
        // Damaged packets nested in each other could have the same bytes hashed over and over.
        hashed_ += bodyLength;
        // Packets that are taken do not overlap, so their bodies come to less than the file's
        // length; the rest of the allowance is for damaged ones. A file of 10 MiB may have 21 MiB
        // hashed.
        if (hashed_ > 2 * static_cast<std::uint64_t>(length_) + LongestDescribingPacket)
            throw RecoveryFileRefused(FileNamePart(path_), "it holds too many damaged packets to be read");
        Md5 md5;
        Par2::StartPacketMd5(md5, header.setId, header.type);
        Bytes body;
        std::int64_t place = at + static_cast<std::int64_t>(Par2::HeaderLength);
        for (std::uint64_t left = bodyLength; left > 0;) {
            const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left, ReadAtOnce));
            if (!ReadExactly(place, buffer_.data(), count)) return false;
            md5.Add(buffer_.data(), count);
            if (describes) body.insert(body.end(), buffer_.begin(), buffer_.begin() + count);
            place += static_cast<std::int64_t>(count);
            left -= count;
        }
        if (md5.Finish() != header.packetMd5) return false;
        // A slice's body is not kept, but each packet is charged a flat amount as well, so that a
        // great many tiny packets also reach the budget. The count runs on over all files and
        // includes repeats that Describe drops.
        held_ += body.size() + path_.size() + sizeof(SetPackets);
        if (held_ > RecoveryMemoryBudget)
            throw RecoveryFileRefused(FileNamePart(path_),
                                      "its packets would need more memory than the rebuild may take");
        SetPackets& set = sets_[header.setId];
        // Files are scanned one after another, so comparing with the last entry is enough to list
        // a path once.
        if (set.from.empty() || set.from.back() != path_) set.from.push_back(path_);
        if (isSlice) {
            TakeSlice(set, at, bodyLength);
        } else {
            Describe(set, header, body);
        }
        return true;
    }

    // Notes only where the slice lies. Its length cannot be judged yet, because the main packet
    // with the slice size may come later, so it is kept for CheckedSet.
    void TakeSlice(SetPackets& set, std::int64_t at, std::uint64_t bodyLength)
    {
        std::uint8_t exponent[4];
        if (bodyLength < 4 || !ReadExactly(at + static_cast<std::int64_t>(Par2::HeaderLength), exponent, 4))
            return set.Found(path_, "a recovery slice is too short to hold one");
        // CheckedSet uses the exponent as an index into a table of Galois16::Order entries, so a
        // larger one must not get that far.
        if (NumberAt(exponent, 4) >= Galois16::Order)
            return set.Found(path_, "a recovery slice has an exponent beyond the field's");
        // The place noted is past the header and the 4 bytes of the exponent, where the slice's
        // own bytes start.
        set.recovery.push_back({{path_, at + static_cast<std::int64_t>(Par2::HeaderLength) + 4,
                                 static_cast<std::uint16_t>(NumberAt(exponent, 4))},
                                bodyLength - 4});
    }

    // Of packets that say the same thing the first is kept, since recovery files repeat them; a
    // body too short for its fixed fields is noted as the set's problem.
    void Describe(SetPackets& set, const Par2::PacketHeader& header, const Bytes& body)
    {
        if (header.type == Par2::MainType) {
            if (set.main.empty()) {
                set.main = body;
                set.mainFile = path_;
            }
        } else if (header.type == Par2::FileDescriptionType) {
            // The fixed fields are the File ID, two MD5s of 16 bytes each and a length of 8: 56
            // bytes, with the name after them.
            if (body.size() < 56) return set.Found(path_, "a file's description is too short to hold one");
            Description& description = set.files[IdAt(body.data())];
            if (description.described) return;
            description.described = true;
            description.file.id = IdAt(body.data());
            description.file.md5 = IdAt(body.data() + 16);
            description.file.md5First16KiB = IdAt(body.data() + 32);
            description.file.length = NumberAt(body.data() + 48, 8);
            description.file.name.assign(reinterpret_cast<const char*>(body.data()) + 56, body.size() - 56);
            // Cuts the name at its first zero, which takes off the padding: a name of 5 letters
            // fills 8 bytes in the packet and comes back as 5.
            description.file.name.resize(std::strlen(description.file.name.c_str()));
            if (isPiece_(description.file.name)) ++set.pieceNames;
        } else {
            // After the File ID come 20 bytes for each slice, an MD5 and a CRC-32, so 3 slices
            // make 76 bytes. Only the MD5s are kept.
            if (body.size() < 16 || (body.size() - 16) % 20 != 0)
                return set.Found(path_, "a file's slice checksums do not fill their packet");
            Description& description = set.files[IdAt(body.data())];
            if (!description.file.sliceMd5.empty()) return;
            for (std::size_t at = 16; at < body.size(); at += 20)
                description.file.sliceMd5.push_back(IdAt(body.data() + at));
            set.checksumFile[IdAt(body.data())] = path_;
        }
    }

    std::string path_;
    std::map<Par2::Id, SetPackets>& sets_;
    std::uint64_t& held_;
    const std::function<bool(const std::string&)>& isPiece_;
    // Must stay declared before length_, which is initialized from it.
    BlockFile file_;
    std::int64_t length_;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> window_;
    std::int64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
    std::uint64_t hashed_ = 0;
};

// The set's packets checked against each other, in the order of its main packet.
RecoverySet CheckedSet(SetPackets& packets)
{
    if (!packets.problem.empty()) throw RecoveryFileRefused(FileNamePart(packets.problemFile), packets.problem);
    const std::string mainFile = FileNamePart(packets.mainFile);
    const Bytes& main = packets.main;
    // The body is 8 bytes of slice size, 4 of file count and 16 for each File ID: 60 bytes for 3
    // files. The size is tested first because the subtraction would wrap below 12.
    if (main.size() < 12 || (main.size() - 12) % 16 != 0)
        throw RecoveryFileRefused(mainFile, "its main packet does not add up");
    RecoverySet set;
    set.sliceSize = NumberAt(main.data(), 8);
    const std::uint64_t count = NumberAt(main.data() + 8, 4);
    // SlicesOf divides by the slice size, so zero has to be turned away before the first file is
    // looked at.
    if (set.sliceSize == 0 || set.sliceSize % 4 != 0)
        throw RecoveryFileRefused(mainFile,
                                  "its slice size of " + std::to_string(set.sliceSize) + " bytes is no multiple of 4");
    // Fewer than the body holds is allowed: the File IDs after the first count are not part of the
    // recovery set and are passed over.
    if (count == 0 || count > (main.size() - 12) / 16)
        throw RecoveryFileRefused(mainFile, "its main packet lists more files than it holds");
    std::uint64_t slices = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto found = packets.files.find(IdAt(main.data() + 12 + 16 * i));
        // An entry may exist without a description, when only the file's slice checksums were
        // found.
        if (found == packets.files.end() || !found->second.described)
            throw RecoveryFileRefused(mainFile, "a file of its set is described nowhere");
        RecoverableFile& file = found->second.file;
        const std::uint64_t fileSlices = set.SlicesOf(file.length);
        // Missing checksums are accepted and leave sliceMd5 empty; a wrong number of them is not.
        // With slices of 400 bytes, a file of 1000 needs 3.
        if (!file.sliceMd5.empty() && file.sliceMd5.size() != fileSlices)
            throw RecoveryFileRefused(FileNamePart(packets.checksumFile[file.id]),
                                      "the slice checksums of " + file.name + " do not match its length");
        slices += fileSlices;
        // Tested after each file, not once at the end, so that huge lengths cannot make the sum
        // wrap.
        if (slices > MostInputSlices)
            throw RecoveryFileRefused(mainFile, "its set has more slices than the format allows");
        set.files.push_back(std::move(file));
    }
    std::vector<bool> known(Galois16::Order);
    for (const auto& sliceAndLength : packets.recovery) {
        const RecoverySliceAt& slice = sliceAndLength.first;
        // The size is tested before the exponent, so a repeat of the wrong size refuses the set
        // too.
        if (sliceAndLength.second != set.sliceSize)
            throw RecoveryFileRefused(FileNamePart(slice.file), "a recovery slice is not of the set's slice size");
        if (!known[slice.exponent]) set.recovery.push_back(slice);
        known[slice.exponent] = true;
    }
    return set;
}

}  // namespace

RecoverySet ReadRecoverySet(const std::vector<std::string>& paths,
                            const std::function<bool(const std::string& name)>& isPiece)
{
    std::map<Par2::Id, SetPackets> sets;
    // Shared by all the scans, so that the budget holds for the files together and not for each
    // alone.
    std::uint64_t held = 0;
    std::map<std::string, std::string> unreadable;
    for (const std::string& path : paths)
        CatchFailure([&] { PacketScan(path, sets, held, isPiece).Scan(); },
                     [&](const Exception& failure) {
                         // A file that breaks a budget ends the whole read. Another failure costs
                         // only the rest of that file: the packets taken from it before stay in
                         // sets.
                         if (failure.Kind() == FailureKind::RecoveryFileRefused) throw failure;
                         unreadable[path] = failure.Message();
                     });
    // The set of these pieces: the one that names most of them, and holds its main packet.
    SetPackets* chosen = nullptr;
    // The main packet must hash to the id its set was filed under. Of sets that name equally many
    // pieces, the one with the lowest id stays chosen.
    for (auto& [id, packets] : sets)
        if (!packets.main.empty() && Par2::SetIdOf(packets.main) == id && packets.pieceNames > 0 &&
            (!chosen || packets.pieceNames > chosen->pieceNames))
            chosen = &packets;
    if (!chosen) return {};
    RecoverySet set = CheckedSet(*chosen);
    for (const std::string& path : paths) {
        // A file that failed partway but had already given a packet to the set is not listed as
        // unusable.
        if (std::find(chosen->from.begin(), chosen->from.end(), path) != chosen->from.end()) continue;
        const auto failure = unreadable.find(path);
        set.unusable.emplace_back(path, failure != unreadable.end() ? failure->second
                                                                    : "it holds no undamaged packet of the set");
    }
    return set;
}
