// SPDX-FileCopyrightText: 2027 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The start-up on a real X server (Xvfb, 640 x 480, no window manager: run
// by tests/support/on_xvfb.sh) with the system's timers, the first one
// refused: the error box must never lie below the window. What is on top is
// read from the X server itself, as the root window's children in stacking
// order, not from what Qt believes.
#include "BoxWatch.h"
#include "ErrorDisplay.h"
#include "SettingsFile.h"
#include "SignalFixture.h"
#include "SignalState.h"
#include "StartUp.h"
#include "TForm1.h"
#include "Titles.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// How many of the next timers the system refuses.
std::atomic<int> refusalsLeft{0};

// Counts the requests to end the program that reach it while it lives, and
// keeps them from ending this test.
class QuitWatch final : public QObject
{
    Q_OBJECT

public:
    QuitWatch() { qApp->installEventFilter(this); }
    QuitWatch(const QuitWatch &) = delete;
    QuitWatch &operator=(const QuitWatch &) = delete;
    ~QuitWatch() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != qApp || event->type() != QEvent::Quit)
            return QObject::eventFilter(watched, event);
        ++count;
        return true;
    }
};

} // namespace

// The Linux timer service asks the kernel for each countdown here first:
// this program's own definition stands in for the C library's, and refuses
// as a process out of descriptors is refused.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the header's names are reserved ones
extern "C" int timerfd_create(int clockId, int flags) noexcept
{
    if (refusalsLeft > 0) {
        --refusalsLeft;
        errno = EMFILE;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_timerfd_create, clockId, flags));
}

namespace {

// The program's windows that the X server shows, from the bottom of the
// stack to its top: "window" for the main window, "box" for box, "other"
// for any other.
QStringList shownOnScreen(const QWidget *window, const QWidget *box)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {QStringLiteral("not on X11")};
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // On Qt's own connection, after every request Qt has made so far: the
    // server answers in order.
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (!tree)
        return {QStringLiteral("no tree")};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const auto idOf = [](const QWidget *widget) { return widget ? xcb_window_t(widget->internalWinId()) : 0U; };
    QStringList shown;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (children[i] == idOf(window))
            shown << QStringLiteral("window");
        else if (children[i] == idOf(box))
            shown << QStringLiteral("box");
        else
            shown << QStringLiteral("other");
    }
    return shown;
}

} // namespace

class TestStartError : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowComesOnlyOnceTheErrorBoxIsClosed();
    void withoutAnErrorTheWindowComesAtOnce();

private:
    std::optional<BoxWatch> m_boxes;
    std::unique_ptr<TForm1> m_form;
};

void TestStartError::init()
{
    ErrorDisplay::setApplicationTitle(ApplicationTitle);
    QFile::remove(SettingsFile::path());
    Signal = SignalState{};
    m_boxes.emplace();
    m_boxes->leaveOpen = true;
}

void TestStartError::cleanup()
{
    refusalsLeft = 0;
    m_form.reset();
    m_boxes.reset();
}

void TestStartError::windowComesOnlyOnceTheErrorBoxIsClosed()
{
    // Start-up's first countdown is the automatic timer's, as it is enabled.
    refusalsLeft = 1;
    m_form = startMainWindow();
    QCOMPARE(refusalsLeft.load(), 0);
    QCOMPARE(m_boxes->open().size(), 1);
    QMessageBox *box = m_boxes->open().first();
    QCOMPARE(box->text(), QStringLiteral("タイマーを取得できません."));
    QCOMPARE(box->windowTitle(), ApplicationTitle);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(shownOnScreen(m_form.get(), box), QStringList{QStringLiteral("box")});
    // What the event loop had yet to do brings the window no nearer.
    QCoreApplication::processEvents();
    QCOMPARE(shownOnScreen(m_form.get(), box), QStringList{QStringLiteral("box")});

    // OK, as the user presses it, in the program's own event loop, where
    // closing the last window shown asks the program to end: the window
    // comes, and the program goes on.
    QuitWatch quits;
    QStringList afterOk;
    QTimer::singleShot(0, box, [&] {
        QTest::keyClick(box, Qt::Key_Return);
        afterOk = shownOnScreen(m_form.get(), box);
        // After whatever the close has left for the loop.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(); }, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    QCOMPARE(quits.count, 0);
    QCOMPARE(afterOk, QStringList{QStringLiteral("window")});
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(SignalLook::lit(*m_form), QStringLiteral("B/R"));
    QCOMPARE(m_form->width(), TForm1::CollapsedClientWidth);
}

void TestStartError::withoutAnErrorTheWindowComesAtOnce()
{
    m_form = startMainWindow();
    QVERIFY(m_boxes->shown.isEmpty());
    QCOMPARE(shownOnScreen(m_form.get(), nullptr), QStringList{QStringLiteral("window")});
}

int main(int argc, char **argv)
{
    // The real platform, on the display on_xvfb.sh gives.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestStartError test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_starterror.moc"
