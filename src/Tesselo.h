#pragma once

// Runs the one dialog the command line asks for, until it is closed; returns the exit code.
// A failure outside every handler is shown and ends the program with exit code 1.
int StartTesselo();
