// The questions of a job, asked on the terminal as "[y/N]", or answered before they come.
#pragma once

#include <string>

class Questions {
public:
    // answerYes: every question is answered yes without being asked (-y).
    explicit Questions(bool answerYes) : answerYes_(answerYes) {}

    // True for an answer that begins with "y" or "Y". No answer, an end of input, a stop
    // signal, and no terminal to ask on are all a no; without a terminal the user is told how
    // to answer yes beforehand.
    bool Ask(const std::string& question) const;
    // As Ask, but never answered beforehand: only a person at the terminal can answer yes, and
    // without a terminal it is a no.
    bool AskPerson(const std::string& question) const;

private:
    // The question on the terminal; without one, it is told with withoutTerminal after it.
    static bool AskOnTerminal(const std::string& question, const std::string& withoutTerminal);

    bool answerYes_;
};
