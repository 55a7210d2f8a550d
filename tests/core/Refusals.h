// What the split and combine tests need around a real run: the combine's notifications written
// down, and a refused run checked to have left every file as it was.
#pragma once

#include "pieces/CombinePieces.h"
#include "pieces/SplitFile.h"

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
    bool OnContinueJoin(const std::string& basePath, std::int32_t joined, std::int32_t count) override
    {
        events.push_back("continue " + basePath + " " + std::to_string(joined) + " of " + std::to_string(count));
        return continueJoin;
    }
    void OnPieceCount(std::int32_t count) override { events.push_back("count " + std::to_string(count)); }
    void OnPieceStarted(std::int32_t position) override { events.push_back("piece " + std::to_string(position)); }
    void OnCombineDone() override { events.push_back("done"); }

    bool replace = true;
    bool continueJoin = true;
    std::vector<std::string> events;
};

// Lets the split run to its end, and answers the question about an earlier set as told.
class Answering : public SplitReceiver {
public:
    explicit Answering(bool yes) : yes_(yes) {}
    bool OnReplaceEarlierSet(const std::string& firstPiece, const std::string& lastPiece) override
    {
        asked.push_back(firstPiece == lastPiece ? firstPiece : firstPiece + " to " + lastPiece);
        return yes_;
    }
    std::vector<std::string> asked;

private:
    bool yes_;
};

// Runs the combine of piecePath, which must be refused with message, and checks that every
// entry of folder is as it was, byte for byte.
void ExpectRefusedUntouched(const std::string& folder, const std::string& piecePath, const std::string& message);

// Splits source into pieces of 1 K, which must be refused with message.
void ExpectSplitRefused(const std::string& source, const std::string& message);
