#pragma once

#include <QPixmap>
#include <QWidget>

// A picture drawn from an SVG file at its own size in logical pixels. It is
// rendered once per device pixel ratio, so a repaint only copies pixels.
class Picture : public QWidget
{
public:
    Picture(const QString &objectName, const QString &svgPath, QWidget *parent);

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPixmap &rendered(qreal devicePixelRatio);

    QString m_svgPath;
    QSize m_size;
    QPixmap m_cache;
};
