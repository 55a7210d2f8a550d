// What the split and combine tests need around a refused run: every file checked to be as it was.
#pragma once

#include "Recorder.h"
#include "failures/Failures.h"
#include "jobs/SplitFile.h"

#include <string>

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

// Runs the combine of piecePath, which must be refused with the failure expected (its kind and
// text), and checks that every entry of folder is as it was, byte for byte.
void ExpectRefusedUntouched(const std::string& folder, const std::string& piecePath, const Exception& expected);

// Splits source into pieces of 1 K, which must be refused with the failure expected.
void ExpectSplitRefused(const std::string& source, const Exception& expected);
