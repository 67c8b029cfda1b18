#include "SignalState.h"

#include "SignalView.h"

// The module's two globals: the state, and the window that shows it.
SignalState Signal;
SignalView *Form1 = nullptr;
