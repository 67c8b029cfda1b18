// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

// An etched line along one edge of its rectangle, separating parts of a window.
class Bevel : public QWidget
{
    Q_OBJECT

public:
    enum class Edge { Top, Left };

    Bevel(const QString &objectName, Edge edge, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Edge m_edge;
};
