// Runs one split or one combine, for timing from outside (bench/run.sh).
//   TesseloBench split FILE SIZE_K
//   TesseloBench combine PIECE
#include "pieces/CombinePieces.h"
#include "pieces/CopyBlock.h"
#include "pieces/SplitFile.h"
#include "startup/Failures.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class SilentReceiver : public CombineReceiver {
public:
    void OnCombineStart(const std::string&) override {}
    void OnPieceCount(std::int32_t) override {}
    void OnPieceStarted(std::int32_t) override {}
    void OnCombineDone() override {}
};

int Usage()
{
    std::fprintf(stderr,
                 "usage: TesseloBench split FILE SIZE_K\n"
                 "       TesseloBench combine PIECE\n"
                 "       TesseloBench block-size\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 4 && std::strcmp(argv[1], "split") == 0) {
            SplitFile(argv[2], argv[3]);
        } else if (argc == 3 && std::strcmp(argv[1], "combine") == 0) {
            SilentReceiver receiver;
            CombinePieces(argv[2], receiver);
        } else if (argc == 2 && std::strcmp(argv[1], "block-size") == 0) {
            std::printf("%zu\n", CopyBlockSize);
        } else {
            return Usage();
        }
    } catch (const Exception& failure) {
        std::fprintf(stderr, "TesseloBench: %s: %s\n", failure.KindName(), failure.Message().c_str());
        return 1;
    }
    return 0;
}
