/*
 * Puts ".tesselo." before the name part, folder kept: "dir/a" gives "dir/.tesselo.a".
 */
#include "SetLock.h"

#include "FileNameHandler.h"

std::string SetLockName(const std::string& basePath)
{
    const std::string name = FileNamePart(basePath);
    return basePath.substr(0, basePath.size() - name.size()) + ".tesselo." + name;
}
