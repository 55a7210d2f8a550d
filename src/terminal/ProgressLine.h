// How far a job is, as one line on the terminal redrawn in place at most 10 times a second:
// "report.doc.042.split  42%  4.1 GiB / 9.8 GiB  612 MiB/s  0:09" (the piece, the part
// done, the bytes done of all, the rate so far, the time left).
#pragma once

// StandardErrorIsTerminal, which tells whether the line is shown.
#include "Console.h"

#include <chrono>
#include <cstdint>
#include <string>

class ProgressLine {
public:
    // shown: whether the line is drawn at all (standard error is a terminal, and no -q).
    explicit ProgressLine(bool shown);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The line for this point of the job; drawn when the last drawing is 100 ms old or more.
    void Show(const std::string& name, std::int64_t done, std::int64_t total);
    // Takes the line off the terminal, so that a message or a question starts on a clean line.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    bool shown_;
    bool everDrawn_ = false;
    bool onScreen_ = false;
    Clock::time_point start_;
    Clock::time_point lastDrawn_;
};
