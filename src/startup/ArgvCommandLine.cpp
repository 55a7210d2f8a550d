#include "ArgvCommandLine.h"

#include "CommandLine.h"
#include "Tesselo.h"

namespace {

std::vector<std::string> runArguments;

}  // namespace

std::string CommandArgument(int n)
{
    return n >= 0 && static_cast<std::size_t>(n) < runArguments.size() ? runArguments[n] : std::string();
}

int StartTesseloWithArguments(std::vector<std::string> arguments)
{
    runArguments = std::move(arguments);
    return StartTesselo();
}
