// The recovery files' reader given any bytes as a recovery file: it reads what it can, or refuses
// with a failure of the program's own, and never crashes, hangs or takes more than its budget.
#include "failures/Failures.h"
#include "recovery/RecoverySet.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        std::string name = "/tmp/tesselo-fuzz-" + std::to_string(::getpid()) + ".split.par2";
        return name;
    }();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    try {
        const RecoverySet set = ReadRecoverySet({path}, [](const std::string&) { return true; });
        std::uint64_t slices = 0;
        for (const RecoverableFile& file : set.files) slices += set.SlicesOf(file.length);
        if (slices > 32768) std::abort();
    } catch (const Exception& failure) {
        if (failure.Kind() != FailureKind::RecoveryFileRefused) std::abort();
    }
    ::unlink(path.c_str());
    return 0;
}
