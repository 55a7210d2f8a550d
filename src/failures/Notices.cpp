#include "Notices.h"

std::string ReplaceJoinedQuestion(const std::string& basePath, const std::string& between)
{
    return basePath + " already exists." + between + "Replace it with the joined pieces?";
}

std::string ContinueJoinQuestion(const std::string& baseName, std::int32_t joined, std::int32_t count)
{
    return baseName + " holds pieces 1 to " + std::to_string(joined) + " of " + std::to_string(count) +
           ". Continue the join with the rest?";
}

std::string ReplaceEarlierSetQuestion(const std::string& firstPiece, const std::string& lastPiece)
{
    const std::string pieces = firstPiece == lastPiece
                                   ? firstPiece + " already exists. Replace it"
                                   : firstPiece + " to " + lastPiece + " already exist. Replace them";
    return pieces + " with the new pieces?";
}

std::string CombiningLine(const std::string& basePath)
{
    return "Combining : " + basePath;
}

std::string StoppedJoinLine(std::int32_t first, std::int32_t last)
{
    if (first == last) return "Stopped. Piece " + std::to_string(last) + " remains.";
    return "Stopped. Pieces " + std::to_string(first) + " to " + std::to_string(last) + " remain.";
}
