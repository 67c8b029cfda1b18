#pragma once

#include <QPixmap>
#include <QWidget>

#include <map>
#include <memory>

class QSvgRenderer;

// A picture at its own size in logical pixels, made once per device pixel
// ratio, so a repaint only copies pixels. Drawn from an SVG file, or, where
// the build renders the pictures to PNG (RUKATTO_PNG_PICTURES), taken from
// the PNGs rendered from it: for ":/crossing.svg" the files
// ":/crossing/<percent>.png", one per screen scale, of which the smallest
// that is at least the screen's scale is used (scaled down if it is larger).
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
    // The PNG for a screen of this device pixel ratio, or the largest there
    // is; empty when there are none.
    QString pngFor(qreal devicePixelRatio) const;

    // Scale in percent -> PNG file.
    std::map<int, QString> m_pngs;
#else
    // Parsed once: the size comes from it and so does every rendering.
    std::unique_ptr<QSvgRenderer> m_renderer;
#endif
    QSize m_size;
    QPixmap m_cache;
};
