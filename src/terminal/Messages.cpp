/*
 * Builds the whole line first, then writes it with one call.
 */
#include "Messages.h"

#include "failures/Failures.h"

#include <cstdio>

void ShowMessage(const std::string& message)
{
    std::fputs((MessagePrefix + FailureBoxText(message) + "\n").c_str(), stderr);
}
