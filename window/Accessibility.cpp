// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Accessibility.h"

#include "Button.h"
#include "CheckBox.h"
#include "Label.h"
#include "ReaderNotice.h"
#include "SignalHead.h"
#include "TForm1.h"
#include "TrackBar.h"

#include <QAccessibleObject>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTextDocument>

#include <utility>

namespace Accessibility {
namespace {

// Whether nothing of widget shows in its window: it lies wholly outside the
// window (the settings panel while the window is collapsed) or outside a
// parent that cuts it off. A reader is told so: UI Automation's IsOffscreen,
// AT-SPI's SHOWING and VISIBLE (both cleared for it by Qt's bridge).
bool offscreen(const QWidget *widget)
{
    QRect shown = widget->rect();
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        shown.translate(w->pos());
        shown &= w->parentWidget()->rect();
    }
    return shown.isEmpty();
}

// A control of the window as Qt's own interface for it would be, but for the
// offscreen state, which Qt's widgets never give.
class ControlAccessible : public QAccessibleWidget
{
public:
    ControlAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.offscreen = offscreen(widget());
        return state;
    }
};

// A caption without the '&' that marks a shortcut key ("&&" is one '&').
QString withoutShortcutMark(const QString &caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        plain += caption.at(i);
    }
    return plain;
}

// Whether Qt's own interface offers a checkable button's press besides its
// toggle, as it does from 6.6 on.
constexpr bool CheckableIsPressed = QT_VERSION >= QT_VERSION_CHECK(6, 6, 0);

// A push button or the check box: named by its caption, pressed or toggled
// by a reader's action, as Qt's own.
class ButtonAccessible : public ControlAccessible
{
public:
    explicit ButtonAccessible(QAbstractButton *button)
        : ControlAccessible(button, button->isCheckable() ? QAccessible::CheckBox : QAccessible::Button)
    {
    }

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutShortcutMark(button()->text());
        return ControlAccessible::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        if (const auto *push = qobject_cast<const QPushButton *>(button()))
            state.defaultButton = push->isDefault();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            const bool checkable = button()->isCheckable();
            if (checkable)
                names << toggleAction();
            if (!checkable || CheckableIsPressed)
                names << pressAction();
        }
        return names + ControlAccessible::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (!widget()->isEnabled())
            return;
        if (action == pressAction())
            button()->animateClick();
        else if (action == toggleAction())
            button()->toggle();
        else
            ControlAccessible::doAction(action);
    }
};

// A label: its text, read only.
class LabelAccessible : public ControlAccessible
{
public:
    explicit LabelAccessible(QLabel *label) : ControlAccessible(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return ControlAccessible::text(t);
        const auto *label = static_cast<const QLabel *>(widget());
        QString text = label->text();
#if QT_CONFIG(texthtmlparser)
        // Rich text as plain text; the browser's Qt, built without the HTML
        // parser, shows it as it is.
        if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument document;
            document.setHtml(text);
            return document.toPlainText();
        }
#endif
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        state.readOnly = true;
        return state;
    }
};

// The group of the sliders, named by its title.
class GroupAccessible : public ControlAccessible
{
public:
    explicit GroupAccessible(QGroupBox *group) : ControlAccessible(group, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutShortcutMark(static_cast<const QGroupBox *>(widget())->title());
        return ControlAccessible::text(t);
    }
};

// The window: a frame named by its caption, whose children are what a person
// can read or use, in the window's reading order.
class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(QWidget *form) : QAccessibleWidget(form, QAccessible::Window) {}

    // Nothing once the window is being destroyed.
    QList<QObject *> readable() const
    {
        const auto *form = qobject_cast<const TForm1 *>(widget());
        return form ? form->readingOrder() : QList<QObject *>();
    }

    int childCount() const override { return int(readable().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QObject *> objects = readable();
        if (index < 0 || index >= objects.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(objects.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(readable().indexOf(child->object())) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QObject *object : readable()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
            const QAccessible::State state = iface ? iface->state() : QAccessible::State();
            if (iface && !state.invisible && !state.offscreen && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }
};

// One signal: its name says which lamps are lit.
class SignalHeadAccessible : public QAccessibleObject
{
public:
    explicit SignalHeadAccessible(SignalHead *head) : QAccessibleObject(head) {}

    SignalHead *head() const { return static_cast<SignalHead *>(object()); }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(head()->window()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? head()->name() : QString(); }
    QRect rect() const override { return head()->rect(); }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !head()->window()->isVisible();
        return state;
    }
};

// The main window a widget lies in; none once it is being destroyed.
const TForm1 *formOf(const QWidget *widget)
{
    return qobject_cast<const TForm1 *>(widget->window());
}

// A mark over the boy or the car: whose it is and what it shows, nothing while
// the marks are covered.
class MarkAccessible : public ControlAccessible
{
public:
    explicit MarkAccessible(Label *mark) : ControlAccessible(mark, QAccessible::StaticText) {}

    bool covered() const
    {
        const TForm1 *form = formOf(widget());
        return form && form->marksCovered();
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return ControlAccessible::text(t);
        if (covered())
            return QString();
        return widget()->accessibleName() + QLatin1Char(' ') + static_cast<const Label *>(widget())->text();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = ControlAccessible::state();
        if (covered())
            state.invisible = true;
        return state;
    }
};

// A settings slider: named by its caption, its value in seconds as its labels
// show it. AT-SPI carries only a number as the value, so the window puts the
// text in the description as well.
class SliderAccessible : public ControlAccessible, public QAccessibleValueInterface
{
public:
    explicit SliderAccessible(TrackBar *slider) : ControlAccessible(slider, QAccessible::Slider) {}

    TrackBar *slider() const { return static_cast<TrackBar *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return slider()->accessibleDescription();
        return ControlAccessible::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return ControlAccessible::interface_cast(type);
    }

    // In seconds, as the labels count.
    QVariant currentValue() const override { return slider()->position() / 1000.0; }
    void setCurrentValue(const QVariant &value) override
    {
        slider()->setPositionByUser(qRound(value.toDouble() * 1000));
    }
    QVariant maximumValue() const override { return slider()->maximum() / 1000.0; }
    QVariant minimumValue() const override { return slider()->minimum() / 1000.0; }
    // A reader's move: one of what the value label shows, as in the browser.
    QVariant minimumStepSize() const override
    {
        const TForm1 *form = formOf(slider());
        return form ? form->readerStep(slider()) : 0.0;
    }
};

// Whether className names type itself (not a class derived from it).
bool isClass(const QString &className, const QMetaObject &type)
{
    return className == QLatin1String(type.className());
}

// Whether the window announces the label's changes: the marks.
bool isMark(const QWidget *label)
{
    const TForm1 *form = formOf(label);
    return form && form->announced().contains(label);
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (isClass(className, TForm1::staticMetaObject))
        return new FormAccessible(static_cast<QWidget *>(object));
    if (isClass(className, SignalHead::staticMetaObject))
        return new SignalHeadAccessible(static_cast<SignalHead *>(object));
    if (isClass(className, TrackBar::staticMetaObject))
        return new SliderAccessible(static_cast<TrackBar *>(object));
    if (isClass(className, Label::staticMetaObject) && isMark(static_cast<QWidget *>(object)))
        return new MarkAccessible(static_cast<Label *>(object));
    // The window's other controls, as Qt's own interfaces but for the
    // offscreen state; those of other windows (the message boxes) are Qt's.
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !formOf(widget))
        return nullptr;
    if (isClass(className, Label::staticMetaObject))
        return new LabelAccessible(static_cast<QLabel *>(widget));
    if (isClass(className, Button::staticMetaObject) || isClass(className, CheckBox::staticMetaObject))
        return new ButtonAccessible(static_cast<QAbstractButton *>(widget));
    if (isClass(className, QGroupBox::staticMetaObject))
        return new GroupAccessible(static_cast<QGroupBox *>(widget));
    return nullptr;
}

// Whether a reader can reach object: every widget from it up to its window is
// among its parent's accessible children.
bool inTree(QObject *object)
{
    for (auto *widget = qobject_cast<QWidget *>(object); widget && !widget->isWindow();
         widget = widget->parentWidget()) {
        QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(widget->parentWidget());
        if (!parent || parent->indexOfChild(QAccessible::queryAccessibleInterface(widget)) < 0)
            return false;
    }
    return true;
}

QAccessible::UpdateHandler nextHandler = nullptr;

// Qt tells of every widget shown or hidden, the lamp covers at each blink
// tick too, though no reader can reach them: those events stop here. All
// others go on, to the handler before this one or to the platform.
void passReachable(QAccessibleEvent *event)
{
    const QAccessible::Event type = event->type();
    if ((type == QAccessible::ObjectShow || type == QAccessible::ObjectHide) && !inTree(event->object()))
        return;
    if (nextHandler) {
        nextHandler(event);
        return;
    }
    // Qt hands an event to the platform when no handler is installed.
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(current);
}

void send(QObject *object, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void tell(const ReaderNotice &notice)
{
    for (QObject *object : notice.renamed) {
        // A covered mark's new caption is not told: a reader reads it as it
        // is once the mark shows again.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
        if (iface && !iface->state().invisible)
            send(object, QAccessible::NameChanged);
    }
    for (QObject *object : notice.shown)
        send(object, QAccessible::ObjectShow);
    for (QObject *object : notice.hidden)
        send(object, QAccessible::ObjectHide);
}

void follow(const TForm1 &window)
{
    QObject::connect(&window, &TForm1::readerNotice, &window, &tell);
}

void install()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(factory);
    nextHandler = QAccessible::installUpdateHandler(passReachable);
}

} // namespace Accessibility
