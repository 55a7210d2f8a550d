/*
 * Puts the prefix between folder and base name: "/tmp/a" becomes "/tmp/.tesselo.a".
 */
#include "files/SetLock.h"

#include "files/FileNameHandler.h"

std::string SetLockName(const std::string& basePath)
{
    const std::string name = FileNamePart(basePath);
    return basePath.substr(0, basePath.size() - name.size()) + ".tesselo." + name;
}
