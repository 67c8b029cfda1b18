#include "Picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>

Picture::Picture(const QString &objectName, const QString &svgPath, QWidget *parent)
    : QWidget(parent), m_renderer(std::make_unique<QSvgRenderer>(svgPath))
{
    setObjectName(objectName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_size = m_renderer->defaultSize();
    resize(m_size);
}

Picture::~Picture() = default;

const QPixmap &Picture::rendered(qreal devicePixelRatio)
{
    if (m_cache.isNull() || !qFuzzyCompare(m_cache.devicePixelRatio(), devicePixelRatio)) {
        const QSize pixels = (QSizeF(m_size) * devicePixelRatio).toSize();
        m_cache = QPixmap(pixels);
        m_cache.fill(Qt::transparent);
        QPainter painter(&m_cache);
        m_renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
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
