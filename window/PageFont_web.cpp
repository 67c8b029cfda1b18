#include "PageFont.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>

#include <emscripten.h>
#include <emscripten/bind.h>

#include <string>

// clang-format off
EM_JS(void, rukatto_fetch_more_font, (), {
    fetch("RukattoGothicMore.ttf")
        .then((response) => response.ok ? response.arrayBuffer() : Promise.reject(response.status))
        .then((bytes) => Module.rukattoMoreFont(new Uint8Array(bytes)))
        // Not to be had (offline before it was ever kept): the box keeps
        // its empty squares where those characters are.
        .catch((error) => console.warn("RukattoGothicMore.ttf: not fetched (" + (error.message || error) + ")"));
});
// clang-format on

namespace PageFont {
namespace {

bool s_hasMore = false;

// The family of the application font id; empty when it is none.
QString familyOf(int id)
{
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

// The application's font (every box's) in family, which a box open now takes
// at once.
void useFamily(const QString &family)
{
    QFont font = QGuiApplication::font();
    font.setFamilies({family});
    QGuiApplication::setFont(font);
}

void moreArrived(const std::string &bytes)
{
    if (s_hasMore)
        return;
    const QString family = familyOf(
        QFontDatabase::addApplicationFontFromData(QByteArray(bytes.data(), qsizetype(bytes.size()))));
    if (family.isEmpty())
        return;
    s_hasMore = true;
    useFamily(family);
}

// Asks for the larger font whenever a box shows a character the
// application's font lacks, until it has come.
class MoreWhenNeeded final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !s_hasMore) {
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && lacksCharacters(box->text()))
                rukatto_fetch_more_font();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool lacksCharacters(const QString &text)
    {
        const QFontMetrics metrics(QGuiApplication::font());
        for (const char32_t c : text.toUcs4()) {
            if (QChar::isPrint(c) && !metrics.inFontUcs4(c))
                return true;
        }
        return false;
    }
};

} // namespace

void install()
{
    const QString family = familyOf(QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/RukattoGothic.ttf")));
    if (family.isEmpty())
        return;
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), family);
    useFamily(family);
    qApp->installEventFilter(new MoreWhenNeeded(qApp));
}

} // namespace PageFont

EMSCRIPTEN_BINDINGS(rukatto_page_font)
{
    emscripten::function("rukattoMoreFont", &PageFont::moreArrived);
}
