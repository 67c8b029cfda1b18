#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>

class QSvgRenderer;

// A picture drawn from an SVG file at its own size in logical pixels. It is
// rendered once per device pixel ratio, so a repaint only copies pixels.
class Picture : public QWidget
{
    Q_OBJECT

public:
    Picture(const QString &objectName, const QString &svgPath, QWidget *parent);
    ~Picture() override;

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPixmap &rendered(qreal devicePixelRatio);

    // Parsed once: the size comes from it and so does every rendering.
    std::unique_ptr<QSvgRenderer> m_renderer;
    QSize m_size;
    QPixmap m_cache;
};
