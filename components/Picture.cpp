#include "Picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>

Picture::Picture(const QString &objectName, const QString &svgPath, QWidget *parent)
    : QWidget(parent), m_svgPath(svgPath)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSvgRenderer renderer(m_svgPath);
    m_size = renderer.defaultSize();
    resize(m_size);
}

const QPixmap &Picture::rendered(qreal devicePixelRatio)
{
    if (m_cache.isNull() || !qFuzzyCompare(m_cache.devicePixelRatio(), devicePixelRatio)) {
        const QSize pixels = (QSizeF(m_size) * devicePixelRatio).toSize();
        m_cache = QPixmap(pixels);
        m_cache.fill(Qt::transparent);
        QPainter painter(&m_cache);
        QSvgRenderer(m_svgPath).render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        m_cache.setDevicePixelRatio(devicePixelRatio);
    }
    return m_cache;
}

void Picture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QPixmap &pixmap = rendered(devicePixelRatioF());
    const QRect area = event->rect();
    const qreal ratio = pixmap.devicePixelRatio();
    painter.drawPixmap(area, pixmap,
                       QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio)
                           .toAlignedRect());
}
