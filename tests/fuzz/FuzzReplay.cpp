// A fuzz driver for a build without libFuzzer: runs the target on every file of a corpus folder,
// then on random mutations of them for a bounded time, each within a time limit of its own.
//   FuzzReplay CORPUS_FOLDER SECONDS [SEED]
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

// Seconds one input may take before it counts as a hang.
constexpr unsigned InputSeconds = 20;
const Input* current = nullptr;

// A hang: the input is kept where the run can show it, and the run fails.
void OnAlarm(int)
{
    if (std::FILE* file = std::fopen("fuzz-hang.bin", "wb")) {
        std::fwrite(current->data(), 1, current->size(), file);
        std::fclose(file);
    }
    const char text[] = "an input took too long: kept as fuzz-hang.bin\n";
    (void)!::write(2, text, sizeof text - 1);
    std::_Exit(2);
}

void Run(const Input& input)
{
    current = &input;
    ::alarm(InputSeconds);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ::alarm(0);
}

std::vector<Input> ReadCorpus(const std::string& folder)
{
    std::vector<Input> corpus;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return corpus;
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream file(folder + "/" + entry->d_name, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ::closedir(listing);
    return corpus;
}

// One of the changes that find faults in readers of length-prefixed packets: flipped bits,
// numbers made large or small where lengths and counts lie, stretches cut out, repeated or
// taken from another input, and a cut-off end.
void Mutate(Input& input, const std::vector<Input>& corpus, std::mt19937_64& random)
{
    const auto place = [&] { return input.empty() ? 0 : static_cast<std::size_t>(random() % input.size()); };
    switch (random() % 6) {
    case 0:
        if (!input.empty()) input[place()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        break;
    case 1: {
        static const std::uint64_t numbers[] = {0,     1,     3,          4,          64,    65535,
                                                65536, 32768, 0x7FFFFFFF, 0xFFFFFFFF, ~0ull, 1ull << 40};
        const std::uint64_t number = numbers[random() % std::size(numbers)] + (random() % 3) * 4;
        const std::size_t at = place() & ~std::size_t{3};
        for (std::size_t i = 0; i < 8 && at + i < input.size(); ++i)
            input[at + i] = static_cast<std::uint8_t>(number >> (8 * i));
        break;
    }
    case 2:
        if (!input.empty()) {
            const std::size_t at = place(), count = std::min<std::size_t>(random() % 200, input.size() - at);
            input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                        input.begin() + static_cast<std::ptrdiff_t>(at + count));
        }
        break;
    case 3:
        if (!input.empty()) {
            const std::size_t at = place(), count = std::min<std::size_t>(random() % 300, input.size() - at);
            const Input stretch(input.begin() + static_cast<std::ptrdiff_t>(at),
                                input.begin() + static_cast<std::ptrdiff_t>(at + count));
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(place()), stretch.begin(), stretch.end());
        }
        break;
    case 4: {
        const Input& other = corpus[random() % corpus.size()];
        const std::size_t at = other.empty() ? 0 : static_cast<std::size_t>(random() % other.size());
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(place()),
                     other.begin() + static_cast<std::ptrdiff_t>(at), other.end());
        break;
    }
    default: input.resize(place());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER SECONDS [SEED]\n", argv[0]);
        return 1;
    }
    const std::vector<Input> corpus = ReadCorpus(argv[1]);
    if (corpus.empty()) {
        std::fprintf(stderr, "no input in %s\n", argv[1]);
        return 1;
    }
    std::signal(SIGALRM, OnAlarm);
    for (const Input& input : corpus) Run(input);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    std::mt19937_64 random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : std::random_device{}());
    std::uint64_t runs = corpus.size();
    while (std::chrono::steady_clock::now() < end) {
        Input input = corpus[random() % corpus.size()];
        for (int changes = 1 + static_cast<int>(random() % 4); changes > 0; --changes) Mutate(input, corpus, random);
        Run(input);
        ++runs;
    }
    std::printf("%llu inputs, none crashed or hung\n", static_cast<unsigned long long>(runs));
    return 0;
}
