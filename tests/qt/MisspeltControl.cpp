// A dialog that names a control its layout lacks: the compiler refuses it (this file is only
// compiled by the test MisspeltControlDoesNotCompile, never built).
#include "dialogs/Combine.h"

struct Misspelt : Form {
    Misspelt() : Form(CombineLayout) {}
    TButton cmdOK{*this, CombineRows::cmdOKK, [] {}};
};
