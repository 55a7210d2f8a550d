// Runs one split or one combine, for timing from outside (bench/run.sh).
//   TesseloBench split FILE SIZE_K
//   TesseloBench combine PIECE
//   TesseloBench copy FILE OUT BLOCK OFFSET
//   TesseloBench block-size
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/CopyBlock.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// A run finds the output of the run before: it is replaced, as a user who says Yes would.
class Replacing : public CombineReceiver, public SplitReceiver {
public:
    bool OnReplaceExisting(const std::string&) override { return true; }
    bool OnReplaceEarlierSet(const std::string&, const std::string&) override { return true; }
};

// Copies a file through a buffer of blockSize bytes that starts offset bytes past a page
// boundary, with the reads and writes the split and the combine use: it shows what the
// placement of the buffer alone does to the speed of a copy.
void CopyThrough(const std::string& from, const std::string& to, std::size_t blockSize, std::size_t offset)
{
    constexpr std::size_t PageSize = 4096;
    std::vector<char> storage(blockSize + offset + PageSize);
    const std::size_t skip = (PageSize - reinterpret_cast<std::uintptr_t>(storage.data()) % PageSize) % PageSize;
    char* const buffer = storage.data() + skip + offset;

    BlockFile source = OpenExisting(from);
    bool created = false;
    BlockFile target = OpenOrCreate(to, Sharing::Shared, created);
    CutFile(target, 0);
    while (const std::size_t got = ReadBlock(source, buffer, blockSize)) WriteWhole(target, buffer, got);
    CloseFile(target);
    CloseFile(source);
}

int Usage()
{
    std::fprintf(stderr, "usage: TesseloBench split FILE SIZE_K\n"
                         "       TesseloBench combine PIECE\n"
                         "       TesseloBench copy FILE OUT BLOCK OFFSET\n"
                         "       TesseloBench block-size\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && std::strcmp(argv[1], "split") == 0) {
            Replacing receiver;
            SplitFile(argv[2], argv[3], receiver);
        } else if (argc == 3 && std::strcmp(argv[1], "combine") == 0) {
            Replacing receiver;
            CombinePieces(argv[2], receiver);
        } else if (argc == 6 && std::strcmp(argv[1], "copy") == 0) {
            CopyThrough(argv[2], argv[3], std::stoul(argv[4]), std::stoul(argv[5]));
        } else if (argc == 2 && std::strcmp(argv[1], "block-size") == 0) {
            std::printf("%zu\n", CopyBlockSize);
        } else {
            return Usage();
        }
    } catch (const Exception& failure) {
        std::fprintf(stderr, "TesseloBench: %s: %s\n", failure.KindName(), failure.Message().c_str());
        return 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "TesseloBench: %s\n", failure.what());
        return 1;
    }
    return 0;
}
