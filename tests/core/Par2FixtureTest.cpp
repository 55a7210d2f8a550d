// The recovery files a split writes on this system, held against those par2 create wrote over
// the same pieces (tests/fixtures/par2/make.py): the Windows program writes them as the Linux
// program and par2 do.
#include "jobs/SplitFile.h"

#include "Par2Packets.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

// Packet for packet, in the same order, the creator packet aside.
TEST(Par2Fixture, SameFilesAsPar2CreateWrote)
{
    TempFolder folder;
    const std::string source = folder / "data.bin";
    WriteWholeFile(source, PatternBytes(5000, 26));
    SplitReceiver toTheEnd;
    RecoveryRequest three;
    three.pieces = 3;
    ASSERT_TRUE(SplitFile(source, "1", toTheEnd, three));
    for (const char* name : {"data.bin.split.par2", "data.bin.split.vol0+1.par2", "data.bin.split.vol1+2.par2"}) {
        const auto written = PacketsBesideCreator(folder / name);
        EXPECT_FALSE(written.empty()) << name;
        EXPECT_EQ(written, PacketsBesideCreator(HostPath(std::string(TESSELO_PAR2_FIXTURES) + "/" + name))) << name;
    }
}
