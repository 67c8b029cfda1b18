#include "Picture.h"

#include <QPaintEvent>
#include <QPainter>

#ifdef RUKATTO_PNG_PICTURES
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QtMath>
#else
#include <QSvgRenderer>
#endif

#ifdef RUKATTO_PNG_PICTURES

namespace {
// ":/crossing.svg" -> ":/crossing", the folder of its PNGs.
QString pngFolder(const QString &svgPath)
{
    return svgPath.endsWith(QLatin1String(".svg")) ? svgPath.chopped(4) : svgPath;
}
} // namespace

Picture::Picture(const QString &objectName, const QString &svgPath, QWidget *parent) : QWidget(parent)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QDir folder(pngFolder(svgPath));
    for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        bool ok = false;
        const int percent = name.chopped(4).toInt(&ok);
        if (ok && percent > 0)
            m_pngs.emplace(percent, folder.filePath(name));
    }
    // The size in logical pixels is that of the 100 % PNG; reading its
    // header is enough.
    if (const auto one = m_pngs.find(100); one != m_pngs.end())
        m_size = QImageReader(one->second).size();
    resize(m_size);
}

QString Picture::pngFor(qreal devicePixelRatio) const
{
    if (m_pngs.empty())
        return {};
    // 1.25 may come as 1.2499999: a hair below a scale still counts as it.
    const auto found = m_pngs.lower_bound(qCeil(devicePixelRatio * 100 - 0.01));
    return found != m_pngs.end() ? found->second : m_pngs.rbegin()->second;
}

const QPixmap &Picture::rendered(qreal devicePixelRatio)
{
    if (m_cache.isNull() || !qFuzzyCompare(m_cache.devicePixelRatio(), devicePixelRatio)) {
        const QSize pixels = (QSizeF(m_size) * devicePixelRatio).toSize();
        QImage image(pngFor(devicePixelRatio));
        if (image.isNull()) {
            // No PNG: an empty picture, as from an SVG that cannot be read.
            image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        } else if (image.size() != pixels) {
            // At the scales rendered the PNG has these very pixels; between
            // them the next larger one is scaled down, which keeps lines sharp.
            image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        m_cache = QPixmap::fromImage(std::move(image));
        m_cache.setDevicePixelRatio(devicePixelRatio);
    }
    return m_cache;
}

#else

Picture::Picture(const QString &objectName, const QString &svgPath, QWidget *parent)
    : QWidget(parent), m_renderer(std::make_unique<QSvgRenderer>(svgPath))
{
    setObjectName(objectName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_size = m_renderer->defaultSize();
    resize(m_size);
}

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

#endif

Picture::~Picture() = default;

void Picture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QPixmap &pixmap = rendered(devicePixelRatioF());
    const QRect area = event->rect();
    const qreal ratio = pixmap.devicePixelRatio();
    painter.drawPixmap(
        area, pixmap,
        QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio).toAlignedRect());
}
