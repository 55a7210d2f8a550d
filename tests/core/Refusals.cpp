#include "Refusals.h"

#include "failures/Failures.h"
#include "jobs/SplitFile.h"
#include "names/PieceSet.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

void ExpectRefusedUntouched(const std::string& folder, const std::string& piecePath, const std::string& message)
{
    const auto before = FolderContents(folder);
    Recorder recorder;
    try {
        CombinePieces(piecePath, recorder);
        ADD_FAILURE() << "no failure; expected: " << message;
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.Message(), message);
    }
    EXPECT_EQ(FolderContents(folder), before) << message;
    EXPECT_EQ(recorder.events, std::vector<std::string>{"start " + BaseOfPiece(piecePath)}) << message;
}

void ExpectSplitRefused(const std::string& source, const std::string& message)
{
    SplitReceiver toTheEnd;
    try {
        SplitFile(source, "1", toTheEnd);
        ADD_FAILURE() << "no failure; expected: " << message;
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.Message(), message);
    }
}
