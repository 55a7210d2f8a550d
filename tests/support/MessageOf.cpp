/*
 * Turns a settings failure into its text; other exceptions pass through.
 */
#include "MessageOf.h"

#include "failures/Failures.h"

std::string MessageOf(void (*call)())
{
    try {
        call();
    } catch (const ERegistryException& failure) {
        return failure.Message();
    }
    return "no failure";
}
