// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <array>

// The few values that drive the whole program.
struct SignalState
{
    // Phase 0 and every setting at its default (Settings below).
    constexpr SignalState();

    // The phase the next AdvancePhase performs, 0..5.
    quint8 Phase = 0;
    // Display time of the four long phases, in milliseconds.
    quint16 SequenceN{};
    // Display time of the two all-red phases, in milliseconds.
    quint16 SequenceS{};
    // Interval of the blink timer, in milliseconds.
    quint16 Tenmetsu{};
    // 1: the boy, the car and their marks are hidden; 0: shown. Other values
    // can come from the settings file and are kept as they are.
    quint8 HideMC{};
};

// The field of SignalState that a setting fills, with its width: 16 bits for
// the durations, 8 for HideMC.
class SettingField
{
public:
    constexpr SettingField(quint16 SignalState::*field) : m_wide(field) {}
    constexpr SettingField(quint8 SignalState::*field) : m_narrow(field) {}

    constexpr int valueIn(const SignalState &state) const { return m_wide ? state.*m_wide : state.*m_narrow; }

    // Stores the value's low 16 or 8 bits: nothing is clamped.
    constexpr void store(SignalState &state, int value) const
    {
        if (m_wide)
            state.*m_wide = quint16(value);
        else
            state.*m_narrow = quint8(value);
    }

private:
    quint16 SignalState::*m_wide = nullptr;
    quint8 SignalState::*m_narrow = nullptr;
};

// One setting: its key in the settings file's [Form] section, the field it
// fills, its default (what a missing or unreadable key gives, what "きていち"
// restores, and the timers' intervals before start-up sets them) and the
// range its slider offers.
struct Setting
{
    QByteArrayView key;
    SettingField field;
    int defaultValue;
    int minimum;
    int maximum;
};

namespace Settings {
// clang-format off
//                                 key          field                    default minimum maximum
inline constexpr Setting SequenceN{"SequenceN", &SignalState::SequenceN,   10000,    3000,   60000};
inline constexpr Setting SequenceS{"SequenceS", &SignalState::SequenceS,    3000,    1000,   10000};
inline constexpr Setting Tenmetsu {"Tenmetsu",  &SignalState::Tenmetsu,      500,     100,    1000};
// No slider: the hide box sets 0 or 1.
inline constexpr Setting HideMC   {"HideMC",    &SignalState::HideMC,          0,       0,       1};
// clang-format on

// In the order the file's keys are read, written and added to a file.
inline constexpr std::array<Setting, 4> All = {SequenceN, SequenceS, Tenmetsu, HideMC};
} // namespace Settings

constexpr SignalState::SignalState()
{
    for (const Setting &setting : Settings::All)
        setting.field.store(*this, setting.defaultValue);
}

// The program's one signal state, alive for the whole run.
extern SignalState Signal;
