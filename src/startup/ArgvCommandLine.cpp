#include "ArgvCommandLine.h"

#include "CommandLine.h"
#include "Tesselo.h"
#include "toolkit/Application.h"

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
    // A Linux program's file is named in lower case ("tesselo"), which would give every run but
    // the split a title in lower case: the program goes by its own name in every run.
    Application::SetTitle("Tesselo");
    return StartTesselo();
}
