#include "Accessibility.h"

#include "Button.h"
#include "CheckBox.h"
#include "Label.h"
#include "Shape.h"
#include "TForm1.h"
#include "TrackBar.h"

#include <QAccessibleObject>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QGroupBox>

namespace Accessibility {
namespace {

Listener &listenerStorage()
{
    static Listener listener;
    return listener;
}

void send(QAccessibleEvent &event)
{
    if (const Listener &listener = listenerStorage())
        listener(&event);
    else
        QAccessible::updateAccessibility(&event);
}

// A signal's lamps: each one's cover and the word for its colour.
using Lamps = QList<std::pair<const Shape *, const char *>>;

Lamps carLamps(const TForm1 &form)
{
    return {{form.CBOff, "あお"}, {form.CYOff, "きいろ"}, {form.CROff, "あか"}};
}

Lamps walkerLamps(const TForm1 &form)
{
    return {{form.WROff, "あか"}, {form.WBOff, "あお"}};
}

// "<whose> の しんごう" and the words of the lamps that are lit.
QString signalName(const char *whose, const Lamps &lamps)
{
    QStringList lit;
    for (const auto &[cover, word] : lamps) {
        if (cover->isHidden())
            lit << QString::fromUtf8(word);
    }
    if (lit.isEmpty())
        lit << QStringLiteral("きえている");
    return QString::fromUtf8(whose) + QStringLiteral(" の しんごう ") + lit.join(QLatin1Char(' '));
}

// Stands for one signal in the accessibility tree: the lamps are drawn in the
// picture and dark under covers, so there is no widget of its own.
class SignalHead : public QObject
{
    Q_OBJECT

public:
    enum class Which { Car, Walker };

    SignalHead(Which which, TForm1 &form) : QObject(&form), m_which(which)
    {
        setObjectName(which == Which::Car ? QStringLiteral("CarSignal") : QStringLiteral("WalkerSignal"));
    }

    Which which() const { return m_which; }
    TForm1 &form() const { return *static_cast<TForm1 *>(parent()); }

    QString name() const { return m_which == Which::Car ? carSignalName(form()) : walkerSignalName(form()); }
    Lamps lamps() const { return m_which == Which::Car ? carLamps(form()) : walkerLamps(form()); }

private:
    Which m_which;
};

SignalHead *signalHead(const TForm1 &form, SignalHead::Which which)
{
    for (QObject *child : form.children()) {
        if (auto *head = qobject_cast<SignalHead *>(child); head && head->which() == which)
            return head;
    }
    return nullptr;
}

TForm1 *formOf(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget ? qobject_cast<TForm1 *>(widget->window()) : nullptr;
}

// By name: the window asks for a mark's interface (naming it) before the
// mark is stored in its member.
bool isMark(const QObject *object)
{
    return object->objectName() == QLatin1String("LabelMan") || object->objectName() == QLatin1String("LabelCar");
}

bool marksShown(const TForm1 &form)
{
    return form.ShapeHide->isHidden();
}

// What a mark says: whose it is and what it shows; nothing while hidden.
QString markName(const TForm1 &form, const Label *mark)
{
    if (!marksShown(form))
        return QString();
    return mark->accessibleName() + QLatin1Char(' ') + mark->text();
}

// A slider's value as the labels beside it show it.
QString sliderValueText(const TForm1 &form, const TrackBar *slider)
{
    if (slider == form.TrackBarN)
        return form.LabelN->text() + QLatin1Char(' ') + form.Label4->text();
    if (slider == form.TrackBarS)
        return form.LabelS->text() + form.Label5->text();
    return form.LabelT->text() + form.Label6->text();
}

// The window: a frame named by its caption, whose children are what a person
// can read or use, in reading order. The picture, the covers, the bevels and
// the hiding rectangle are decoration and left out.
class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(TForm1 *form) : QAccessibleWidget(form, QAccessible::Window) {}

    TForm1 *form() const { return static_cast<TForm1 *>(widget()); }

    QList<QObject *> readable() const
    {
        TForm1 *f = form();
        return {f->LabelAM,
                signalHead(*f, SignalHead::Which::Car),
                signalHead(*f, SignalHead::Which::Walker),
                f->LabelMan,
                f->LabelCar,
                f->BitBtn1,
                f->BitBtn2,
                f->ButtonEnd,
                f->ButtonSet,
                f->Label7,
                f->GroupBox1,
                f->CheckBox1,
                f->ButtonOK,
                f->ButtonCancel,
                f->ButtonDef};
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
            if (iface && !iface->state().invisible && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }
};

// One signal: its name says which lamp is lit.
class SignalHeadAccessible : public QAccessibleObject
{
public:
    explicit SignalHeadAccessible(SignalHead *head) : QAccessibleObject(head) {}

    SignalHead *head() const { return static_cast<SignalHead *>(object()); }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(&head()->form()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? head()->name() : QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !head()->form().isVisible();
        return state;
    }

    // The housing of its lamps, on screen.
    QRect rect() const override
    {
        QRect area;
        for (const auto &[cover, word] : head()->lamps())
            area |= QRect(cover->mapToGlobal(QPoint(0, 0)), cover->size());
        return area;
    }
};

// A mark over the boy or the car.
class MarkAccessible : public QAccessibleWidget
{
public:
    MarkAccessible(Label *mark, TForm1 *form) : QAccessibleWidget(mark, QAccessible::StaticText), m_form(form) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return markName(*m_form, static_cast<const Label *>(widget()));
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (!marksShown(*m_form))
            state.invisible = true;
        return state;
    }

private:
    TForm1 *m_form;
};

// A settings slider: named by its caption, its value in seconds as its
// labels show it. AT-SPI carries only a number as the value, so the text goes
// in the description as well.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    SliderAccessible(TrackBar *slider, TForm1 *form) : QAccessibleWidget(slider, QAccessible::Slider), m_form(form) {}

    TrackBar *slider() const { return static_cast<TrackBar *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || t == QAccessible::Description)
            return sliderValueText(*m_form, slider());
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // In seconds, as the labels count.
    QVariant currentValue() const override { return slider()->position() / 1000.0; }
    void setCurrentValue(const QVariant &value) override
    {
        slider()->setPositionByUser(qRound(value.toDouble() * 1000));
    }
    QVariant maximumValue() const override { return slider()->maximum() / 1000.0; }
    QVariant minimumValue() const override { return slider()->minimum() / 1000.0; }
    QVariant minimumStepSize() const override { return slider()->singleStep() / 1000.0; }

private:
    TForm1 *m_form;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm1"))
        return new FormAccessible(static_cast<TForm1 *>(object));
    if (className == QLatin1String(SignalHead::staticMetaObject.className()))
        return new SignalHeadAccessible(static_cast<SignalHead *>(object));
    if (className == QLatin1String("Label")) {
        TForm1 *form = formOf(object);
        if (form && isMark(object))
            return new MarkAccessible(static_cast<Label *>(object), form);
    }
    if (className == QLatin1String("TrackBar")) {
        if (TForm1 *form = formOf(object))
            return new SliderAccessible(static_cast<TrackBar *>(object), form);
    }
    return nullptr;
}

ChangeScope::Look look(const TForm1 &form)
{
    ChangeScope::Look l;
    l.carSignal = carSignalName(form);
    l.walkerSignal = walkerSignalName(form);
    l.man = markName(form, form.LabelMan);
    l.car = markName(form, form.LabelCar);
    l.marksShown = marksShown(form);
    l.valueN = sliderValueText(form, form.TrackBarN);
    l.valueS = sliderValueText(form, form.TrackBarS);
    l.valueT = sliderValueText(form, form.TrackBarT);
    return l;
}

int scopeDepth = 0;

} // namespace

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void attach(TForm1 &form)
{
    new SignalHead(SignalHead::Which::Car, form);
    new SignalHead(SignalHead::Which::Walker, form);
}

bool active()
{
    return listenerStorage() || QAccessible::isActive();
}

void setListener(Listener listener)
{
    listenerStorage() = std::move(listener);
}

QString carSignalName(const TForm1 &form)
{
    return signalName("くるま", carLamps(form));
}

QString walkerSignalName(const TForm1 &form)
{
    // The blink is a state of the phase, not a change at every tick.
    if (form.Timer2.isCounting())
        return QStringLiteral("ひと の しんごう あお てんめつ");
    return signalName("ひと", walkerLamps(form));
}

// A window not yet shown is not in any reader's tree: its start-up says
// nothing.
ChangeScope::ChangeScope(TForm1 &form)
    : m_form(form), m_outermost(scopeDepth++ == 0 && active() && form.isVisible())
{
    if (m_outermost)
        m_before = look(form);
}

ChangeScope::~ChangeScope()
{
    --scopeDepth;
    if (!m_outermost || !active())
        return;
    const Look after = look(m_form);
    auto nameChanged = [](QObject *object) {
        QAccessibleEvent event(object, QAccessible::NameChanged);
        send(event);
    };
    if (after.carSignal != m_before.carSignal)
        nameChanged(signalHead(m_form, SignalHead::Which::Car));
    if (after.walkerSignal != m_before.walkerSignal)
        nameChanged(signalHead(m_form, SignalHead::Which::Walker));
    if (after.marksShown != m_before.marksShown) {
        for (Label *mark : {m_form.LabelMan, m_form.LabelCar}) {
            QAccessibleEvent event(mark, after.marksShown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            send(event);
        }
    } else if (after.marksShown) {
        if (after.man != m_before.man)
            nameChanged(m_form.LabelMan);
        if (after.car != m_before.car)
            nameChanged(m_form.LabelCar);
    }
    const std::pair<QString ChangeScope::Look::*, TrackBar *> sliders[] = {
        {&Look::valueN, m_form.TrackBarN}, {&Look::valueS, m_form.TrackBarS}, {&Look::valueT, m_form.TrackBarT}};
    for (const auto &[value, slider] : sliders) {
        if (after.*value != m_before.*value) {
            QAccessibleEvent event(slider, QAccessible::DescriptionChanged);
            send(event);
        }
    }
}

} // namespace Accessibility

#include "Accessibility.moc"
