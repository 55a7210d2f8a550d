/*
 * Tries one name after another until CreateNew gives an open file; one that is not open counts as
 * a name already taken.
 */
#include "files/TemporaryFile.h"

#include "failures/Failures.h"
#include "files/FileNameHandler.h"

#include <random>

BlockFile CreateTemporary(const std::string& first, const std::string& randomStart, Permissions permissions,
                          std::string& temporary)
{
    constexpr int Tries = 64;
    constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    temporary = first;
    BlockFile file = CreateNew(temporary, permissions);
    std::random_device seed;
    std::mt19937 random(seed());
    // Both bounds are included: 36 characters and the NUL make sizeof 37, so the last index is 35.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
    for (int tries = 0; !file.IsOpen(); ++tries) {
        // By now first and 64 random names have failed.
        if (tries == Tries) throw FileInUse(FileNamePart(first));
        temporary = randomStart;
        for (int i = 0; i < 5; ++i) temporary += Letters[letter(random)];
        file = CreateNew(temporary, permissions);
    }
    return file;
}
