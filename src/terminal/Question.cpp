/*
 * Turns a typed line into yes or no: both public methods end in AskOnTerminal, and only Ask lets
 * answerYes_ settle the matter first.
 */
#include "Question.h"

#include "Console.h"
#include "Messages.h"

bool Questions::Ask(const std::string& question) const
{
    if (answerYes_) return true;
    return AskOnTerminal(question, " No terminal to answer on: run again with -y to answer yes");
}

bool Questions::AskPerson(const std::string& question) const
{
    return AskOnTerminal(question, " No terminal to answer on: run again at a terminal to answer it");
}

bool Questions::AskOnTerminal(const std::string& question, const std::string& withoutTerminal)
{
    const std::optional<std::string> answer = AnswerOnTerminal(MessagePrefix + question + " [y/N] ");
    if (!answer) {
        ShowMessage(question + withoutTerminal);
        return false;
    }
    // Leading blanks are skipped, so "  Yes" is a yes; an empty line gives npos, tested before the
    // index is used.
    const std::size_t first = answer->find_first_not_of(" \t");
    return first != std::string::npos && ((*answer)[first] == 'y' || (*answer)[first] == 'Y');
}
