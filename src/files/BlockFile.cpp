/*
 * Hands an open handle from one BlockFile to another, leaving the source closed so that only one
 * destructor releases it.
 */
#include "files/BlockFile.h"

#include <utility>

BlockFile::BlockFile(BlockFile&& other) noexcept
    : handle_(std::exchange(other.handle_, ClosedHandle)), name_(std::move(other.name_))
{
}

BlockFile& BlockFile::operator=(BlockFile&& other) noexcept
{
    if (this != &other) {
        // Without this the handle held until now would leak.
        if (IsOpen()) Release(handle_);
        handle_ = std::exchange(other.handle_, ClosedHandle);
        name_ = std::move(other.name_);
    }
    return *this;
}

BlockFile::~BlockFile()
{
    if (IsOpen()) Release(handle_);
}
