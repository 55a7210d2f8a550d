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

private:
    bool answerYes_;
};
