#include "SignalState.h"

SignalState Signal;
