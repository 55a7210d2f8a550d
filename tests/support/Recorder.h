// The combine's notifications written down, for the tests of a real run.
#pragma once

#include "jobs/CombinePieces.h"

#include <string>
#include <vector>

// Writes down every notification, in order, as text; answers the questions as set.
class Recorder : public CombineReceiver {
public:
    void OnCombineStart(const std::string& basePath) override { events.push_back("start " + basePath); }
    bool OnReplaceExisting(const std::string& basePath) override
    {
        events.push_back("replace " + basePath);
        return replace;
    }
    // "continue OUTPUT 2 of 5", and " unproven" after it where no check file proves the start.
    bool OnContinueJoin(const std::string& outputPath, std::int32_t joined, std::int32_t count, bool proven) override
    {
        events.push_back("continue " + outputPath + " " + std::to_string(joined) + " of " + std::to_string(count) +
                         (proven ? "" : " unproven"));
        return continueJoin;
    }
    void OnPieceCount(std::int32_t count, std::int64_t bytes) override
    {
        events.push_back("count " + std::to_string(count));
        joinBytes = bytes;
    }
    void OnPieceStarted(std::int32_t position) override { events.push_back("piece " + std::to_string(position)); }
    void OnCombineDone() override { events.push_back("done"); }

    bool replace = true;
    bool continueJoin = true;
    std::vector<std::string> events;
    // The bytes the run was to join, as the combine told them.
    std::int64_t joinBytes = -1;
};
