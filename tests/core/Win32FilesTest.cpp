// What only Windows has: share modes, short names, its own rules for names.
#include "failures/Failures.h"
#include "files/BlockFile.h"
#include "files/FileNameHandler.h"

#include "ExpectFailure.h"
#include "TestFiles.h"

#include <windows.h>
#include <gtest/gtest.h>

// A file held without sharing is in use.
TEST(Win32Files, HeldWithoutSharingIsInUse)
{
    TempFolder folder;
    const std::string name = folder / "held.bin";
    WriteWholeFile(name, "x");
    const HANDLE held = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ErrorCodeOf([&] { OpenExisting(name); }), ErrorSharingViolation);
    CloseHandle(held);
    EXPECT_EQ(ErrorCodeOf([&] { OpenExisting(name); }), 0u);
}

// Open files are shared for reading and writing but not for deleting.
TEST(Win32Files, SharedButNotForDeleting)
{
    TempFolder folder;
    const std::string name = folder / "shared.bin";
    WriteWholeFile(name, "x");
    BlockFile file = OpenExisting(name);
    const HANDLE other = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    CloseHandle(other);
    EXPECT_FALSE(RemoveFile(name));
    CloseFile(file);
    EXPECT_TRUE(RemoveFile(name));
}

// A read-only piece is read and then deleted.
TEST(Win32Files, ReadOnlyPieceIsDeleted)
{
    TempFolder folder;
    const std::string name = folder / "data.001.split";
    WriteWholeFile(name, "one");
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
    BlockFile piece = OpenExisting(name);
    CloseFile(piece);
    EXPECT_TRUE(RemoveFile(name));
    EXPECT_FALSE(FileExists(name));
}

// An invalid name is refused with its code.
TEST(Win32Files, InvalidNameIsRefused)
{
    TempFolder folder;
    bool created = false;
    ExpectInOutError([&] { OpenOrCreate(folder / "a<b", Sharing::Shared, created); }, ErrorInvalidName,
                     InOutErrorMessage(ErrorInvalidName));
}

// An absolute short path comes back under its long name.
TEST(Win32Files, ShortPathComesBackLong)
{
    TempFolder folder;
    const std::string longFolder = ExpandLongFileName(folder / "A Long Folder Name");
    CreateDirectoryA(longFolder.c_str(), nullptr);
    const std::string longPiece = longFolder + "\\Quarterly report.doc.001.split";
    WriteWholeFile(longPiece, "x");

    char shortPiece[MAX_PATH];
    ASSERT_NE(GetShortPathNameA(longPiece.c_str(), shortPiece, MAX_PATH), 0u);
    ASSERT_NE(std::string(shortPiece), longPiece) << "no short name to test with";
    EXPECT_EQ(ExpandLongFileName(shortPiece), longPiece);

    // A short name that names no file stays as it is.
    DeleteFileA(longPiece.c_str());
    EXPECT_EQ(ExpandLongFileName(shortPiece), std::string(shortPiece));
}
