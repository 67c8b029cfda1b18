// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Picture drawn from PNGs, one per screen scale (RUKATTO_PNG_PICTURES, as on
// Windows and in the browser), here with PictureFiles of the test's own, so
// that what is at hand and when the rest comes are the test's to say: which
// PNG a device pixel ratio is drawn from, what stands in while the one of its
// scale is not at hand yet, and the picture drawn anew once it has come.
#include "Picture.h"
#include "PictureFiles.h"
#include "PictureScale.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// The picture's own size; each scale's PNG is that times the scale, filled
// with a colour of its own, so the pixels drawn tell which PNG they are from.
const QSize LogicalSize(20, 10);

QRgb colourOf(int percent)
{
    return QColor::fromHsv((percent * 7) % 360, 255, 255).rgb();
}

struct Files
{
    QSize logical = LogicalSize;
    std::set<int> scales;
    std::set<int> atHand;
    // At hand, but bytes that are no PNG.
    std::set<int> broken;
    // Each request, in order, and who waits for which scale.
    std::vector<int> asked;
    std::map<int, std::vector<std::pair<QPointer<QObject>, std::function<void()>>>> waiting;

    // The scale comes, and whoever waits for it is told.
    void arrive(int percent)
    {
        atHand.insert(percent);
        const auto waiters = std::move(waiting[percent]);
        waiting.erase(percent);
        for (const auto &[context, then] : waiters) {
            if (context)
                then();
        }
    }
};
Files s_files;

} // namespace

namespace PictureFiles {

std::set<int> scales(const QString &)
{
    return s_files.scales;
}

std::set<int> atHand(const QString &)
{
    return s_files.atHand;
}

QByteArray png(const QString &, int percent)
{
    if (!s_files.atHand.contains(percent))
        return {};
    if (s_files.broken.contains(percent))
        return QByteArrayLiteral("not a PNG");
    // Rounded as the build rounds it.
    QImage image((QSizeF(s_files.logical) * (percent / 100.0)).toSize(), QImage::Format_RGB32);
    image.fill(colourOf(percent));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void request(const QString &, int percent, QObject *context, std::function<void()> arrived)
{
    s_files.asked.push_back(percent);
    s_files.waiting[percent].emplace_back(context, std::move(arrived));
}

} // namespace PictureFiles

// Sees a repaint asked for or done on the widgets it watches.
class RepaintWatch : public QObject
{
    Q_OBJECT

public:
    explicit RepaintWatch(bool *seen) : m_seen(seen) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)
            *m_seen = true;
        return false;
    }

private:
    bool *m_seen;
};

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void scaleFor_data();
    void scaleFor();
    void drawsFromTheBestAtHand_data();
    void drawsFromTheBestAtHand();
    void drawnAnewOnceItsScaleHasCome();
    void sizeFromTheSmallestAtHand_data();
    void sizeFromTheSmallestAtHand();
    void aPngThatDoesNotDecodeIsWarnedOfOnce_data();
    void aPngThatDoesNotDecodeIsWarnedOfOnce();
};

namespace {

// The offscreen platform's screens (main() below), one per device pixel
// ratio the test draws at.
const qreal Ratios[] = {1, 1.75, 2, 3};

// The window put on the screen of this device pixel ratio.
void placeOn(QWidget *window, qreal ratio)
{
    QScreen *screen = nullptr;
    for (QScreen *s : QGuiApplication::screens()) {
        if (qFuzzyCompare(s->devicePixelRatio(), ratio))
            screen = s;
    }
    if (!screen)
        qFatal("no screen of device pixel ratio %g", ratio);
    window->setScreen(screen);
    window->move(screen->geometry().topLeft() + QPoint(10, 10));
}

// The picture's pixels as a window on a screen of this device pixel ratio
// shows them: the colour at its centre, the PNG it was drawn from.
QRgb drawn(Picture &picture, qreal ratio)
{
    placeOn(picture.window(), ratio);
    if (!qFuzzyCompare(picture.devicePixelRatioF(), ratio))
        qFatal("the picture is at %g, not %g", picture.devicePixelRatioF(), ratio);
    QImage image((QSizeF(picture.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    picture.render(&image);
    return image.pixel(image.width() / 2, image.height() / 2);
}

const std::set<int> AllScales{100, 125, 150, 200, 250, 300};

} // namespace

void TestPicture::init()
{
    s_files = {};
}

void TestPicture::scaleFor_data()
{
    QTest::addColumn<std::set<int>>("scales");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("percent");
    QTest::newRow("1x") << AllScales << 1.0 << 100;
    QTest::newRow("a hair below 125 %") << AllScales << 1.2499999 << 125;
    QTest::newRow("just past 125 %") << AllScales << 1.26 << 150;
    QTest::newRow("110 %: the next larger") << AllScales << 1.1 << 125;
    QTest::newRow("2x") << AllScales << 2.0 << 200;
    QTest::newRow("beyond the largest") << AllScales << 3.5 << 300;
    QTest::newRow("below the smallest") << AllScales << 0.5 << 100;
    QTest::newRow("only 200 %, at 1x") << std::set<int>{200} << 1.0 << 200;
    QTest::newRow("only 100 %, at 2x: the largest") << std::set<int>{100} << 2.0 << 100;
    QTest::newRow("100 and 300 %, at 150 %") << std::set<int>{100, 300} << 1.5 << 300;
    QTest::newRow("none") << std::set<int>{} << 1.0 << 0;
}

void TestPicture::scaleFor()
{
    QFETCH(std::set<int>, scales);
    QFETCH(qreal, ratio);
    QFETCH(int, percent);
    QCOMPARE(pictureScaleFor(scales, ratio), percent);
}

void TestPicture::drawsFromTheBestAtHand_data()
{
    QTest::addColumn<std::set<int>>("atHand");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("drawnFrom");
    QTest::addColumn<std::vector<int>>("asked");
    // All at hand, as a desktop program has them: never asks.
    QTest::newRow("all, 1x") << AllScales << 1.0 << 100 << std::vector<int>{};
    QTest::newRow("all, 2x") << AllScales << 2.0 << 200 << std::vector<int>{};
    QTest::newRow("all, 175 %") << AllScales << 1.75 << 200 << std::vector<int>{};
    // The browser's page handed over one scale.
    QTest::newRow("100 % only, 1x") << std::set<int>{100} << 1.0 << 100 << std::vector<int>{};
    QTest::newRow("100 % only, 2x: it, asking for 200 %") << std::set<int>{100} << 2.0 << 100 << std::vector<int>{200};
    QTest::newRow("200 % only, 1x: it scaled down, asking for 100 %")
        << std::set<int>{200} << 1.0 << 200 << std::vector<int>{100};
    QTest::newRow("100 and 300 %, 2x: 300 % scaled down, asking for 200 %")
        << std::set<int>{100, 300} << 2.0 << 300 << std::vector<int>{200};
}

void TestPicture::drawsFromTheBestAtHand()
{
    QFETCH(std::set<int>, atHand);
    QFETCH(qreal, ratio);
    QFETCH(int, drawnFrom);
    QFETCH(std::vector<int>, asked);
    s_files.scales = AllScales;
    s_files.atHand = atHand;
    Picture picture(QStringLiteral("MainImg"), QStringLiteral(":/crossing.svg"), nullptr);
    QCOMPARE(picture.size(), LogicalSize);
    QCOMPARE(drawn(picture, ratio), colourOf(drawnFrom));
    QCOMPARE(s_files.asked, asked);
    // Drawn again at the same ratio: asked no more.
    drawn(picture, ratio);
    QCOMPARE(s_files.asked, asked);
}

void TestPicture::drawnAnewOnceItsScaleHasCome()
{
    s_files.scales = AllScales;
    s_files.atHand = {100};
    QWidget window;
    auto *picture = new Picture(QStringLiteral("MainImg"), QStringLiteral(":/crossing.svg"), &window);
    window.resize(LogicalSize);
    // Shown on the screen at 2x, it paints from the 100 % PNG and asks for
    // the 200 % one.
    placeOn(&window, 2);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(picture->devicePixelRatioF(), 2.0);
    QCOMPARE(drawn(*picture, 2), colourOf(100));
    QCOMPARE(s_files.asked, std::vector<int>{200});
    // Its coming asks for a repaint, which draws from it.
    bool repaintAsked = false;
    RepaintWatch watch(&repaintAsked);
    window.installEventFilter(&watch);
    picture->installEventFilter(&watch);
    s_files.arrive(200);
    QTRY_VERIFY(repaintAsked);
    QCOMPARE(drawn(*picture, 2), colourOf(200));
    QCOMPARE(s_files.asked, std::vector<int>{200});
    // A picture gone by the time its scale comes is not told.
    s_files.atHand = {100};
    {
        Picture gone(QStringLiteral("Gone"), QStringLiteral(":/crossing.svg"), nullptr);
        drawn(gone, 3);
    }
    QCOMPARE(s_files.asked, (std::vector<int>{200, 300}));
    s_files.arrive(300);
}

void TestPicture::sizeFromTheSmallestAtHand_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<std::set<int>>("atHand");
    for (const QSize size : {QSize(171, 289), QSize(33, 7)}) {
        for (const int percent : AllScales) {
            QTest::addRow("%dx%d, %d %% at hand", size.width(), size.height(), percent)
                << size << std::set<int>{percent};
        }
        QTest::addRow("%dx%d, 150 and 250 %% at hand", size.width(), size.height()) << size << std::set<int>{150, 250};
    }
}

// A page at 2x hands the program no 100 % PNG: its size comes from the
// smallest it has, with the build's rounding undone.
void TestPicture::sizeFromTheSmallestAtHand()
{
    QFETCH(QSize, size);
    QFETCH(std::set<int>, atHand);
    s_files.logical = size;
    s_files.scales = AllScales;
    s_files.atHand = atHand;
    Picture picture(QStringLiteral("MainImg"), QStringLiteral(":/crossing.svg"), nullptr);
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.sizeHint(), size);
}

void TestPicture::aPngThatDoesNotDecodeIsWarnedOfOnce_data()
{
    QTest::addColumn<std::set<int>>("atHand");
    QTest::addColumn<std::set<int>>("broken");
    QTest::addColumn<QStringList>("warnings");
    const QString warning = QStringLiteral(":/crossing at %1 %: its PNG does not decode; the picture is drawn empty");
    QTest::newRow("one PNG, drawn at three ratios by two pictures")
        << std::set<int>{100, 200} << std::set<int>{200} << QStringList{warning.arg(200)};
    QTest::newRow("two of three PNGs: one warning each")
        << std::set<int>{100, 250, 300} << std::set<int>{250, 300} << QStringList{warning.arg(250), warning.arg(300)};
}

// Drawn empty, as from an SVG that cannot be read, and said once for each
// PNG however often it is drawn: every repaint would otherwise repeat it.
// Each is said once in the program's life, so each row's PNGs are its own.
void TestPicture::aPngThatDoesNotDecodeIsWarnedOfOnce()
{
    QFETCH(std::set<int>, atHand);
    QFETCH(std::set<int>, broken);
    QFETCH(QStringList, warnings);
    s_files.scales = AllScales;
    s_files.atHand = atHand;
    s_files.broken = broken;
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    for (int round = 0; round < 2; ++round) {
        Picture picture(QStringLiteral("MainImg"), QStringLiteral(":/crossing.svg"), nullptr);
        for (const qreal ratio : Ratios) {
            const int from = pictureScaleFor(atHand, ratio);
            QCOMPARE(drawn(picture, ratio), broken.contains(from) ? QColor(Qt::black).rgb() : colourOf(from));
        }
    }
}

// The offscreen platform with a screen for each ratio in Ratios, side by
// side. The ratio comes from the screen's logical DPI, through Qt's high-DPI
// scaling: a screen's own "dpr" reaches a shown window on Qt 6.4 only, and
// the test shows one.
int main(int argc, char **argv)
{
    // In the working folder, and named relative to it: the platform's
    // arguments are split at each colon, which a Windows path's drive has.
    QTemporaryDir folder(QStringLiteral("tst_picture-XXXXXX"));
    QJsonArray screens;
    int x = 0;
    for (const qreal ratio : Ratios) {
        screens.append(QJsonObject{{"name", QStringLiteral("screen at %1").arg(ratio)},
                                   {"x", x},
                                   {"y", 0},
                                   {"width", 800},
                                   {"height", 600},
                                   {"logicalDpi", qRound(96 * ratio)}});
        x += 800;
    }
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson()) < 0)
        qFatal("cannot write %s", qPrintable(config));
    file.close();
    const QString relative = QDir::current().relativeFilePath(QFileInfo(config).absoluteFilePath());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(relative));
    QApplication app(argc, argv);
    TestPicture test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_picture.moc"
