// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <set>

class QSvgRenderer;

// A picture at its own size in logical pixels, made once per device pixel
// ratio, so a repaint only copies pixels. Drawn from an SVG file, or, where
// the build renders the pictures to PNG (RUKATTO_PNG_PICTURES), taken from
// the PNGs rendered from it, one per screen scale (for ":/crossing.svg",
// PictureFiles' ":/crossing"), of which the smallest that is at least the
// screen's scale is used (scaled down if it is larger). Where that one is not
// at hand yet (the browser fetches the others on demand), the best one at
// hand stands in by the same rule, and the picture is drawn anew once it has
// come.
class Picture : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Picture)

public:
    Picture(const QString &objectName, const QString &svgPath, QWidget *parent);
    ~Picture() override;

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPixmap &rendered(qreal devicePixelRatio);

#ifdef RUKATTO_PNG_PICTURES
    // The PNGs' folder, every scale there is and those at hand, in percent.
    QString m_folder;
    std::set<int> m_scales;
    std::set<int> m_atHand;
    // The scale m_cache was drawn from.
    int m_cachePercent = 0;
#else
    // Parsed once: the size comes from it and so does every rendering.
    std::unique_ptr<QSvgRenderer> m_renderer;
#endif
    QSize m_size;
    QPixmap m_cache;
};
