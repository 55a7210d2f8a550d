// What a BlockFile holds, the system's handle and the file's name, for the file layer alone:
// only its own sources (src/files/*.cpp) include this header. Every other part of the program
// reaches a file through the operations of BlockFile.h, and a new operation of the file layer
// takes the handle here without a change to BlockFile.
#pragma once

#include "files/BlockFile.h"

#include <cstdint>
#include <string>
#include <utility>

class BlockFileAccess {
public:
    // The file of a handle just opened, which the BlockFile closes from then on; failures name it
    // by name.
    static BlockFile Adopt(std::intptr_t handle, std::string name) { return BlockFile(handle, std::move(name)); }
    static std::intptr_t Handle(const BlockFile& file) { return file.handle_; }
    static const std::string& Name(const BlockFile& file) { return file.name_; }
    // Takes the handle out of the file, which is closed from then on, for the caller to close.
    static std::intptr_t TakeHandle(BlockFile& file) { return std::exchange(file.handle_, BlockFile::ClosedHandle); }
};
