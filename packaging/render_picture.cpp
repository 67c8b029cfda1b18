// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Build tool: renders an SVG into PNG files, square ones of given sizes (the
// icon) or ones scaled from the SVG's own size by a percentage (the crossing
// picture at a screen's scale), or into one Windows .ico holding several
// sizes. Run by the build, so the PNGs always match the SVG.
//
//   render_picture SVG SIZE=OUT.png [SIZE=OUT.png ...]
//   render_picture SVG PERCENT%=OUT.png [PERCENT%=OUT.png ...]
//   render_picture --ico SVG OUT.ico SIZE [SIZE ...]

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void fail(const QString &message)
{
    std::fprintf(stderr, "render_picture: %s\n", qPrintable(message));
    std::exit(1);
}

std::optional<int> parseSize(const QString &text)
{
    bool ok = false;
    const int size = text.toInt(&ok);
    if (!ok || size < 1 || size > 1024)
        return std::nullopt;
    return size;
}

// Every pixel fully opaque (QImage::hasAlphaChannel says only what the format
// could hold).
bool isOpaque(const QImage &image)
{
    const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *line = alpha.constScanLine(y);
        if (!std::all_of(line, line + alpha.width(), [](uchar a) { return a == 255; }))
            return false;
    }
    return true;
}

QByteArray renderPng(QSvgRenderer &renderer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // 96 dpi, written into the PNG; fixed so the output never depends on
    // where the tool runs.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // An opaque picture goes without its alpha channel (the crossing's PNGs
    // 8 % smaller, the same pixels), and quality 0 is zlib's strongest
    // compression, 6 % smaller: the browser build downloads every one.
    const QImage::Format format = isOpaque(image) ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    if (!image.convertToFormat(format).save(&buffer, "PNG", 0))
        fail(QStringLiteral("cannot encode a %1x%2 pixel PNG").arg(size.width()).arg(size.height()));
    return png;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        fail(QStringLiteral("cannot write %1").arg(path));
}

void appendLE16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLE32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// An .ico whose images are PNG streams: every Windows that Qt 6 runs on reads
// them, and they stay small.
QByteArray makeIco(const QList<int> &sizes, const QList<QByteArray> &pngs)
{
    constexpr quint32 HeaderSize = 6;
    constexpr quint32 EntrySize = 16;
    QByteArray out;
    appendLE16(out, 0); // reserved
    appendLE16(out, 1); // type: icon
    appendLE16(out, quint16(sizes.size()));
    quint32 offset = HeaderSize + EntrySize * quint32(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const char side = char(sizes[i] >= 256 ? 0 : sizes[i]); // 0 means 256
        out.append(side).append(side);
        out.append(char(0)).append(char(0)); // no palette, reserved
        appendLE16(out, 1);                  // planes
        appendLE16(out, 32);                 // bits per pixel
        appendLE32(out, quint32(pngs[i].size()));
        appendLE32(out, offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        out.append(png);
    return out;
}

void usage()
{
    fail(QStringLiteral("usage: render_picture SVG SIZE=OUT.png ... | render_picture --ico SVG OUT.ico SIZE ..."));
}

} // namespace

int main(int argc, char **argv)
{
    // Painting on a QImage needs no window system, and a build step has none
    // to talk to; the icon has no text, so no fonts either.
    QCoreApplication app(argc, argv);

    QStringList args = QCoreApplication::arguments().mid(1);
    const bool ico = !args.isEmpty() && args.first() == QStringLiteral("--ico");
    if (ico)
        args.removeFirst();
    if (args.size() < (ico ? 3 : 2))
        usage();

    QSvgRenderer renderer(args.takeFirst());
    if (!renderer.isValid())
        fail(QStringLiteral("cannot read the SVG"));

    if (ico) {
        const QString out = args.takeFirst();
        QList<int> sizes;
        QList<QByteArray> pngs;
        for (const QString &arg : args) {
            const std::optional<int> size = parseSize(arg);
            if (!size || *size > 256)
                fail(QStringLiteral("bad icon size %1").arg(arg));
            sizes.append(*size);
            pngs.append(renderPng(renderer, QSize(*size, *size)));
        }
        writeFile(out, makeIco(sizes, pngs));
        return 0;
    }

    for (const QString &arg : args) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        const bool percent = eq > 0 && arg.at(eq - 1) == QLatin1Char('%');
        const std::optional<int> size = eq > 0 ? parseSize(arg.left(percent ? eq - 1 : eq)) : std::nullopt;
        if (!size || eq + 1 == arg.size())
            fail(QStringLiteral("bad argument %1").arg(arg));
        // Rounded as the program rounds its logical size times the screen's
        // scale, so the PNG it picks is never scaled again.
        const QSize pixels = percent ? (QSizeF(renderer.defaultSize()) * (*size / 100.0)).toSize()
                                     : QSize(*size, *size);
        writeFile(arg.mid(eq + 1), renderPng(renderer, pixels));
    }
    return 0;
}
