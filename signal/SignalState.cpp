#include "SignalState.h"

// The program's one signal state.
SignalState Signal;
