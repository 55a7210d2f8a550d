// What DpiChangeProbe.dll and the test that loads it into Tesselo agree on.
#pragma once

#include <windows.h>

constexpr const char* DpiChangeMessage = "TesseloDpiChange";
// How far right and down of where the window is the rectangle suggested with the change lies.
constexpr int DpiChangeShift = 16;
