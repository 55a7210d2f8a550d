/*
 * Forms the names of a set's recovery files and recognises them again. IsRecoveryFileName tests
 * the same fixed texts that the two builders join on, but takes numbers of any width, so the
 * padding need not be known.
 */
#include "names/RecoveryNames.h"

#include "names/Digits.h"

namespace {

const std::string IndexEnd = ".split.par2";
const std::string VolumeStart = ".split.vol";
const std::string VolumeEnd = ".par2";

std::string Padded(std::uint32_t number, int digits)
{
    std::string text = std::to_string(number);
    // A number wider than digits is kept whole.
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

bool AllDigits(const std::string& text)
{
    if (text.empty()) return false;
    for (const char c : text)
        if (DigitValue(c, 10) < 0) return false;
    return true;
}

}  // namespace

std::string RecoveryIndexName(const std::string& basePath)
{
    return basePath + IndexEnd;
}

std::string RecoveryVolumeName(const std::string& basePath, std::uint32_t firstExponent, std::uint32_t count,
                               int exponentDigits, int countDigits)
{
    return basePath + VolumeStart + Padded(firstExponent, exponentDigits) + "+" + Padded(count, countDigits) +
           VolumeEnd;
}

bool IsRecoveryFileName(const std::string& name, const std::string& baseName)
{
    if (name == baseName + IndexEnd) return true;
    const std::string start = baseName + VolumeStart;
    // At least one character must remain between start and end, which also keeps the two from
    // overlapping.
    if (name.size() <= start.size() + VolumeEnd.size() || name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - VolumeEnd.size(), VolumeEnd.size(), VolumeEnd) != 0)
        return false;
    const std::string numbers = name.substr(start.size(), name.size() - start.size() - VolumeEnd.size());
    const std::size_t plus = numbers.find('+');
    // "03+4" passes; "+4" fails on its empty half, and "1+2+3" because the second half keeps a
    // plus.
    return plus != std::string::npos && AllDigits(numbers.substr(0, plus)) && AllDigits(numbers.substr(plus + 1));
}
