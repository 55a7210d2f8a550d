// A split or a combine run in a process of its own, as a second run of Tesselo is:
//   CoreRun split SOURCE [HOLD] | CoreRun combine PIECE [HOLD]
// With HOLD, the run stops after its first block, creates the file HOLD and goes on once the
// file is gone again. Every question is answered yes. Prints the failure that ends a run; exit
// code 0 when the run succeeded.
#include "failures/Failures.h"
#include "jobs/CombinePieces.h"
#include "jobs/SplitFile.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

class Hold {
public:
    explicit Hold(std::string flag) : flag_(std::move(flag)) {}
    void AtBlock()
    {
        if (flag_.empty() || held_) return;
        held_ = true;
        std::ofstream(flag_).put('x');
        while (std::ifstream(flag_)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    std::string flag_;
    bool held_ = false;
};

class HeldSplit : public SplitReceiver {
public:
    explicit HeldSplit(Hold& hold) : hold_(hold) {}
    bool OnSplitProgress(const std::string&, std::int64_t, std::int64_t) override
    {
        hold_.AtBlock();
        return true;
    }

private:
    Hold& hold_;
};

class HeldCombine : public CombineReceiver {
public:
    explicit HeldCombine(Hold& hold) : hold_(hold) {}
    bool OnReplaceExisting(const std::string&) override { return true; }
    bool OnRebuildPieces(const std::string&, std::int32_t, std::int32_t) override { return true; }
    bool OnPieceProgress(std::int64_t, std::int64_t) override
    {
        hold_.AtBlock();
        return true;
    }

private:
    Hold& hold_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: CoreRun split SOURCE [HOLD] | CoreRun combine PIECE [HOLD]\n", stderr);
        return 2;
    }
    const std::string operation = argv[1], path = argv[2];
    Hold hold(argc > 3 ? argv[3] : "");
    try {
        if (operation == "split") {
            HeldSplit receiver(hold);
            SplitFile(path, "1", receiver);
        } else {
            HeldCombine receiver(hold);
            CombinePieces(path, receiver);
        }
    } catch (const Exception& failure) {
        std::printf("%s\n", failure.Message().c_str());
        return 1;
    }
    return 0;
}
