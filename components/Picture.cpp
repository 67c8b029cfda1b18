// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Picture.h"

#include <QPaintEvent>
#include <QPainter>

#ifdef RUKATTO_PNG_PICTURES
#include "FallbackWarning.h"
#include "PictureFiles.h"
#include "PictureScale.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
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

Picture::Picture(const QString &objectName, const QString &svgPath, QWidget *parent)
    : QWidget(parent), m_folder(pngFolder(svgPath)), m_scales(PictureFiles::scales(m_folder)),
      m_atHand(PictureFiles::atHand(m_folder))
{
    setObjectName(objectName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The size in logical pixels from the header of the smallest PNG at hand
    // (the 100 % one, where all are): the build rounds each scale's size as
    // the program rounds its size times the scale, which this undoes.
    if (!m_atHand.empty()) {
        const int percent = *m_atHand.begin();
        QByteArray bytes = PictureFiles::png(m_folder, percent);
        QBuffer buffer(&bytes);
        m_size = (QSizeF(QImageReader(&buffer).size()) * (100.0 / percent)).toSize();
    }
    resize(m_size);
}

const QPixmap &Picture::rendered(qreal devicePixelRatio)
{
    const int wanted = pictureScaleFor(m_scales, devicePixelRatio);
    const int drawn = m_atHand.contains(wanted) ? wanted : pictureScaleFor(m_atHand, devicePixelRatio);
    if (m_cache.isNull() || !qFuzzyCompare(m_cache.devicePixelRatio(), devicePixelRatio) || drawn != m_cachePercent) {
        if (drawn != wanted) {
            // Drawn anew once it has come; until then the best at hand.
            PictureFiles::request(m_folder, wanted, this, [this, wanted] {
                m_atHand.insert(wanted);
                update();
            });
        }
        const QSize pixels = (QSizeF(m_size) * devicePixelRatio).toSize();
        const QByteArray png = drawn ? PictureFiles::png(m_folder, drawn) : QByteArray();
        QImage image = QImage::fromData(png, "PNG");
        if (image.isNull()) {
            // No PNG: an empty picture, as from an SVG that cannot be read.
            // Where there were no bytes, PictureFiles has said why.
            if (!png.isEmpty())
                warnFallback(QStringLiteral("%1 at %2 %: its PNG does not decode; the picture is drawn empty")
                                 .arg(m_folder)
                                 .arg(drawn));
            image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        } else if (image.size() != pixels) {
            // At the scales rendered the PNG has these very pixels; between
            // them the next larger one is scaled down, which keeps lines sharp.
            image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        m_cache = QPixmap::fromImage(std::move(image));
        m_cache.setDevicePixelRatio(devicePixelRatio);
        m_cachePercent = drawn;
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
