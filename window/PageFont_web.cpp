// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PageFont.h"

#include "FallbackWarning.h"
#include "PageHost_web.h"
#include "TForm1.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>

#include <string>

namespace PageFont {
namespace {

bool s_hasJis0208 = false;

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

// Asks for the font with all of JIS X 0208 whenever a box shows a character
// the application's font lacks, until it has come.
class Jis0208WhenNeeded final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !s_hasJis0208) {
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && lacksCharacters(box->text()))
                rukatto_fetch_jis0208_font();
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
    const QString font = QStringLiteral(":/fonts/RukattoGothic.ttf");
    const QString family = familyOf(QFontDatabase::addApplicationFont(font));
    if (family.isEmpty()) {
        warnFallback(QStringLiteral("%1: not a font that loads; the program has no font for its texts").arg(font));
        return;
    }
    QFont::insertSubstitution(TForm1::fontFamily(), family);
    useFamily(family);
    qApp->installEventFilter(new Jis0208WhenNeeded(qApp));
}

} // namespace PageFont

void PageHost::FromPage::jis0208Font(const std::string &bytes)
{
    if (PageFont::s_hasJis0208)
        return;
    const QString family = PageFont::familyOf(
        QFontDatabase::addApplicationFontFromData(QByteArray(bytes.data(), qsizetype(bytes.size()))));
    if (family.isEmpty()) {
        warnFallback(QStringLiteral("RukattoGothicJIS0208.ttf: not a font that loads; the boxes keep their empty "
                                    "squares where its characters are"));
        return;
    }
    PageFont::s_hasJis0208 = true;
    PageFont::useFamily(family);
}
