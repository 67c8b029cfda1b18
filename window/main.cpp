// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Application.h"

int main(int argc, char **argv)
{
    return runApplication(argc, argv);
}
