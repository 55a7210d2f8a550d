/*
 * Runs a combine or split that must fail with a given failure; for a combine, the folder's
 * contents and the reported events are checked too.
 */
#include "Refusals.h"

#include "jobs/SplitFile.h"
#include "names/PieceSet.h"

#include "ExpectFailure.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

void ExpectRefusedUntouched(const std::string& folder, const std::string& piecePath, const Exception& expected)
{
    const auto before = FolderContents(folder);
    Recorder recorder;
    ExpectFailure(expected, [&] { CombinePieces(piecePath, recorder); });
    EXPECT_EQ(FolderContents(folder), before) << expected.Message();
    // The start must be the only event recorded, so a refusal that comes after any further report
    // fails here.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"start " + BaseOfPiece(piecePath)}) << expected.Message();
}

void ExpectSplitRefused(const std::string& source, const Exception& expected)
{
    SplitReceiver toTheEnd;
    ExpectFailure(expected, [&] { SplitFile(source, "1", toTheEnd); });
}
