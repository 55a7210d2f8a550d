/*
 * Reads a word as a count or, with a trailing percent sign, a percentage, both kept in the same
 * field.
 */
#include "jobs/RecoveryWord.h"

#include "failures/Failures.h"
#include "names/Digits.h"
#include "recovery/SliceConstants.h"

RecoveryRequest ReadRecoveryWord(const std::string& word)
{
    RecoveryRequest request;
    request.percent = !word.empty() && word.back() == '%';
    const std::string digits = request.percent ? word.substr(0, word.size() - 1) : word;
    const std::int64_t number = DecimalNumber(digits, 9);
    // The bound depends on the sign: "200" passes as a count, "200%" is refused.
    if (number < 1 || number > (request.percent ? 100 : std::int64_t{MostInputSlices}))
        throw NotARecoveryCount(word, MostInputSlices);
    request.pieces = static_cast<std::uint32_t>(number);
    return request;
}
