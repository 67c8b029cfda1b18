#pragma once

#include <QtGlobal>

// The settings' defaults: what a missing or unreadable key of the settings
// file gives, what "きていち" restores, and the timers' intervals before
// start-up sets them.
namespace Defaults {
inline constexpr quint16 SequenceN = 10000;
inline constexpr quint16 SequenceS = 3000;
inline constexpr quint16 Tenmetsu = 500;
inline constexpr quint8 HideMC = 0;
} // namespace Defaults

// The few values that drive the whole program.
struct SignalState
{
    // The phase the next AdvancePhase performs, 0..5.
    quint8 Phase = 0;
    // Display time of the four long phases, in milliseconds.
    quint16 SequenceN = Defaults::SequenceN;
    // Display time of the two all-red phases, in milliseconds.
    quint16 SequenceS = Defaults::SequenceS;
    // Interval of the blink timer, in milliseconds.
    quint16 Tenmetsu = Defaults::Tenmetsu;
    // 1: the boy, the car and their marks are hidden; 0: shown. Other values
    // can come from the settings file and are kept as they are.
    quint8 HideMC = Defaults::HideMC;
};

// The program's one signal state, alive for the whole run.
extern SignalState Signal;
