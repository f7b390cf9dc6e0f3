/*
 * Draws the bar that shows the collected items, the countdown to their deletion and its progress,
 * and takes files dropped on it. Collector signals, and a timer during the countdown, call sync,
 * which turns the model's state into texts, colours and circle settings; paintEvent draws from
 * that stored result and from the widgets' geometry and focus. The circle's setters compare each
 * new value with the old one, so repeated syncs cost it nothing. The circle is moved up into the
 * map screen when the bar lies in one, so placeChildren has to run whenever the bar or a widget
 * around it moves.
 */
#include "Views/collector/CollectorBar.h"

#include "Model/session/AppModel.h"
#include "Model/tree/FileUrl.h"
#include "Model/tree/Format.h"
#include "Views/controls/FocusRing.h"
#include "Views/collector/ItemDrag.h"
#include "Views/controls/Style.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Blends all four components linearly, alpha included: t = 0 gives a, t = 1 gives b, and red going
// from 0.2 to 0.6 is 0.3 at t = 0.25. t is not clamped, so callers keep it between 0 and 1.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Adds `amount` to every component, as a brightness adjustment does.
QColor brightened(const Rgb& c, double amount)
{
    // Capped at 1, the most a component can hold: 0.95 raised by 0.15 stays 1.
    return qcolor({std::min(1.0, c.r + amount), std::min(1.0, c.g + amount), std::min(1.0, c.b + amount)});
}

// Watches the widgets between `widget` and the map screen, whose moves move it too.
void watchChain(QWidget* widget, const QWidget* mapSpace, QObject* filter)
{
    // Starts at the parent, since the widget learns of its own moves through moveEvent. If the map
    // screen is not an ancestor, the walk ends at the window.
    for (QWidget* w = widget->parentWidget(); w && w != mapSpace; w = w->parentWidget())
        w->installEventFilter(filter);   // installing twice keeps one filter
}

// Puts `widget`, a child of `space`, just above the child of `space` that holds `holder`,
// so that overlays the map screen adds later (the drag label) stay above it.
void stackJustAbove(QWidget* widget, QWidget* holder, QWidget* space)
{
    // Climbs from the holder to its ancestor directly below `space`, because only siblings can be
    // stacked against each other.
    QWidget* top = holder;
    while (top->parentWidget() && top->parentWidget() != space)
        top = top->parentWidget();
    const QObjectList& siblings = space->children();   // back to front
    // Looks for the first widget in front of `top`. With the children map, bar, label and `top`
    // the bar, the search starts at label and the widget goes just under it. If `top` is not a
    // child of `space`, indexOf gives -1, i starts at 0 and the loop is skipped.
    for (qsizetype i = siblings.indexOf(top) + 1; i > 0 && i < siblings.size(); ++i) {
        auto* next = qobject_cast<QWidget*>(siblings[i]);
        if (next && next != widget && !next->isWindow()) {
            // This reorders the very list being walked, so the search has to end here.
            widget->stackUnder(next);
            return;
        }
    }
    // Nothing lies in front of the holder, so the top of the stack is the place just above it.
    widget->raise();
}
QString itemsText(std::size_t n)
{
    // The count replaces %n and also selects the plural form in a translation.
    return QCoreApplication::translate("CollectorBar", "· %n item(s)", nullptr, int(n));
}

} // namespace

// ---- CollectorCircle --------------------------------------------------------------------

CollectorCircle::CollectorCircle(QWidget* parent)
    : QWidget(parent), ring_(qcolor(Palette::accent)), animation_(new QVariantAnimation(this)), spinner_(new QTimer(this))
{
    // The circle may lie over other widgets in the map screen; clicks and drops must reach what is
    // beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    animation_->setDuration(250);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // progress_ runs from 0 at rest to 1 when targeted; the scale, the glow and the fill colour
    // are all derived from it.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
    spinner_->setInterval(16);
    connect(spinner_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// The widget is larger than the circle by `bleed` on each side, which leaves room for the grown
// circle and its glow. placeChildren subtracts the same margin again.
QSize CollectorCircle::sizeHint() const { return {diameter + 2 * bleed, diameter + 2 * bleed}; }

QRect CollectorCircle::circleRect() const { return {bleed, bleed, diameter, diameter}; }

// Grows by up to 12 %: 1.06 halfway, 1.12 when fully targeted.
double CollectorCircle::scale() const { return 1 + 0.12 * progress_; }

bool CollectorCircle::ticking() const
{
    return spinner_->isActive() || animation_->state() == QAbstractAnimation::Running;
}

// Starts from the present progress, so a drag that leaves at 0.4 shrinks from 0.4 without a jump.
// The early return matters because sync repeats the same value, which would otherwise restart the
// animation each time.
void CollectorCircle::setTargeted(bool targeted)
{
    if (targeted_ == targeted)
        return;
    targeted_ = targeted;
    animation_->stop();
    animation_->setStartValue(progress_);
    animation_->setEndValue(targeted ? 1.0 : 0.0);
    animation_->start();
}

void CollectorCircle::setRing(const QColor& ring)
{
    if (ring_ == ring)
        return;
    ring_ = ring;
    update();
}

void CollectorCircle::setTrim(double trim)
{
    // Clamped before the comparison, so 1.2 after 1 counts as no change.
    trim = std::clamp(trim, 0.0, 1.0);
    if (trim_ == trim)
        return;
    trim_ = trim;
    update();
}

void CollectorCircle::setSpinning(bool spinning)
{
    if (spinning_ == spinning)
        return;
    spinning_ = spinning;
    updateSpinner();
    update();
}

void CollectorCircle::setContent(const Content& content)
{
    if (content_ == content)
        return;
    content_ = content;
    update();
}

// The spinner redraws only while it spins and can be seen.
void CollectorCircle::updateSpinner()
{
    if (spinning_ && isVisible())
        spinner_->start();
    else
        spinner_->stop();
}

// Visibility is half of updateSpinner's condition, so both showing and hiding have to evaluate it
// again.
void CollectorCircle::showEvent(QShowEvent*) { updateSpinner(); }
void CollectorCircle::hideEvent(QHideEvent*) { updateSpinner(); }

void CollectorCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(circleRect()).center();
    const double r = diameter / 2.0;
    // With the origin at the circle's centre, scaling grows it evenly on all sides, and everything
    // below is drawn around (0, 0).
    p.translate(c);
    p.scale(scale(), scale());

    if (progress_ > 0) {
        QColor glow = ring_;
        glow.setAlphaF(float(0.6 * progress_));
        // The painter is already scaled, so the blur is divided by the scale to stay 10 points
        // wide on screen.
        paintSoftShadow(p, QRectF(-r, -r, 2 * r, 2 * r), r, 10 / scale(), glow);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(mix(qcolor(Palette::panel), qcolor(Palette::panelHi), progress_));
    p.drawEllipse(QPointF(), r, r);

    const QRectF ring(-r, -r, 2 * r, 2 * r);
    p.setBrush(Qt::NoBrush);
    // A faint full ring as the track; the coloured arc is drawn over it.
    p.setPen(QPen(white(0.07), 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(ring);

    // Qt counts angles anticlockwise from 3 o'clock in sixteenths of a degree.
    p.setPen(QPen(ring_, 2.5, Qt::SolidLine, Qt::RoundCap));
    if (spinning_) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        // One turn a second, taken from the clock and not from counted ticks, so late repaints do
        // not slow it. At 12.25 seconds the turn is 90 degrees: the arc starts at 6 o'clock and
        // covers 108 degrees clockwise.
        const double turn = std::fmod(seconds, 1.0) * 360;
        p.drawArc(ring, int(std::lround(-turn * 16)), int(std::lround(-0.3 * 360 * 16)));
    } else if (trim_ > 0) {
        // Starts at 12 o'clock and runs clockwise, hence the negative span: a trim of 0.25 ends at
        // 3 o'clock.
        p.drawArc(ring, 90 * 16, int(std::lround(-trim_ * 360 * 16)));
    }

    switch (content_.kind) {
    case Content::Kind::none: break;
    case Content::Kind::dot:
        p.setPen(Qt::NoPen);
        p.setBrush(content_.color);
        p.drawEllipse(QPointF(), 5, 5);
        break;
    case Content::Kind::text:
        p.setPen(content_.color);
        p.setFont(content_.font);
        // Without a unit, as for the countdown's seconds, the text alone is centred in the circle.
        if (content_.unit.isEmpty()) {
            p.drawText(ring, Qt::AlignCenter, content_.text);
            break;
        }
        {
            // The number just above the centre, its unit just below, as the chart's centre shows a size.
            const QFont unitFont = systemFont(9);
            const double numberHeight = QFontMetricsF(content_.font).height();
            const double unitHeight = QFontMetricsF(unitFont).height();
            // Centres the two lines as one block, moved down by 1. With heights 15 and 11 the
            // number starts at -12 and the unit at 1, overlapping by 2 points to sit closer
            // together.
            const double top = -(numberHeight + unitHeight) / 2 + 1;
            p.drawText(QRectF(-r, top, 2 * r, numberHeight), Qt::AlignCenter, content_.text);
            p.setFont(unitFont);
            p.setPen(qcolor(Palette::dim));
            p.drawText(QRectF(-r, top + numberHeight - 2, 2 * r, unitHeight), Qt::AlignCenter, content_.unit);
        }
        break;
    }
}

// ---- CollectorBar -----------------------------------------------------------------------

CollectorBar::CollectorBar(AppModel& model, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model), mapSpace_(mapSpace), circle_(new CollectorCircle(this)),
      deleteButton_(new PillButton(tr("Delete"), qcolor(Palette::danger), PillSize::small, PillCorners::round, this)),
      stopButton_(new PillButton(tr("Stop"), white(0.22), PillSize::small, PillCorners::round, this)), countdown_(new QTimer(this))
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAcceptDrops(true);   // items dragged from the file manager
    // Tab reaches the capsule and its buttons; a click leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    // The filter tells the bar when a button gains or loses the focus, since the bar paints the
    // ring around it.
    for (PillButton* pill : {deleteButton_, stopButton_}) {
        pill->setFocusPolicy(Qt::TabFocus);
        pill->setAccessibleName(pill->text());
        new KeyboardPress(pill);
        pill->installEventFilter(this);
    }
    // Twenty syncs a second keep the ring shrinking smoothly, although the number inside changes
    // only once a second.
    countdown_->setInterval(50);
    connect(countdown_, &QTimer::timeout, this, &CollectorBar::sync);
    connect(deleteButton_, &QAbstractButton::clicked, this, [this] { model_.collector().requestDelete(); });
    connect(stopButton_, &QAbstractButton::clicked, this, [this] { model_.collector().stopDelete(); });
    for (auto signal : {&Collector::deletionChanged, &Collector::itemsChanged, &Collector::dropTargetedChanged,
                        &Collector::expandedChanged, &Collector::deleteForeverChanged})
        connect(&model_.collector(), signal, this, &CollectorBar::sync);
    // Fills shown_ and settles which buttons are visible before anything is painted.
    sync();
    placeChildren();
}

// A circle still inside the bar is deleted with the bar's other children. One in the map screen
// belongs to that widget, which may already have destroyed it, hence the null check.
CollectorBar::~CollectorBar()
{
    // The circle may live in the map screen, above the widgets around the bar.
    if (circle_ && circle_->parentWidget() != this)
        delete circle_.data();
}

QSize CollectorBar::sizeHint() const { return {480, barHeight}; }
QSize CollectorBar::minimumSizeHint() const { return {CollectorCircle::diameter + 10 + 120, barHeight}; }

QRect CollectorBar::capsuleRect() const
{
    const int left = CollectorCircle::diameter + 10;
    // Takes the room to the right of the circle after a gap of 10, centred in height. A bar
    // narrower than that gives a width of 0, not a negative one.
    return {left, (barHeight - capsuleHeight) / 2, std::max(0, width() - left), capsuleHeight};
}

bool CollectorBar::countdownTicking() const { return countdown_->isActive(); }

// Rebuilds everything the bar shows from the collector's present state, so it can be called at any
// time and as often as needed. Texts and colours are added in pairs, which paintEvent relies on
// when it indexes both lists together.
void CollectorBar::sync()
{
    const Deletion& deletion = model_.collector().deletion();
    const bool empty = model_.collector().items().empty();
    const auto [num, unit] = Fmt::parts(model_.collector().total());
    // Deleting gives back less when other files use some of the items' blocks: said where
    // the difference shows in the figures.
    const std::int64_t freeable = model_.collector().freeable();
    const bool sharesBlocks = Fmt::size(freeable) != Fmt::size(model_.collector().total());
    Shown s;
    CollectorCircle::Content content;
    // These defaults suit a countdown or a running deletion; the idle case replaces the ring's
    // colour and keeps the full circle.
    QColor ring = qcolor(Palette::danger);
    double trim = 1;
    bool targeted = false;
    const QColor dim = qcolor(Palette::dim);
    auto add = [&s](const QString& text, const QColor& color) {
        s.texts << text;
        s.colors << color;
    };

    switch (deletion.kind) {
    case Deletion::Kind::idle:
        targeted = model_.collector().dropTargeted();
        ring = qcolor(Palette::accent);
        s.capsuleHighlighted = targeted;
        s.spacing = 8;
        if (empty) {
            content = {CollectorCircle::Content::Kind::dot, {}, {}, qcolor(Palette::accent)};
            add(targeted ? tr("Release to collect") : tr("Drag and drop files here to collect them"),
                dim);
        } else {
            // The fields go in by position: kind, text, font, colour, unit.
            content = {CollectorCircle::Content::Kind::text, num, systemFont(12, QFont::Medium), qcolor(Palette::text), unit};
            add(tr("collected"), dim);
            if (sharesBlocks)
                add(tr("about %1 will be freed: the rest is shared with other files").arg(Fmt::size(freeable)), dim);
            add(itemsText(model_.collector().items().size()), qcolor(Palette::faint));
            s.chevron = true;
            s.chevronDown = model_.collector().expanded();
        }
        break;
    case Deletion::Kind::countdown: {
        // Measured from the start time, so a late or missed tick does not stretch the countdown.
        // The remainder is held at 0 for a sync that comes after the end.
        const double elapsed = secondsBetween(deletion.start, model_.scheduler().now());
        const double remaining = std::max(Collector::countdownSeconds - elapsed, 0.0);
        // With 5 seconds in all and 1.25 elapsed, 3.75 remain: the ring is three quarters full and
        // the number reads 4.
        trim = remaining / Collector::countdownSeconds;
        // Whole seconds left, rounded up: 5 at the start, 0 only once the time is over.
        const int whole = int(std::ceil(remaining - 1e-9));
        // The 1e-9 taken off before rounding up keeps a remainder of 3.0000000001, a trace of
        // floating-point error, from reading 4.
        content = {CollectorCircle::Content::Kind::text, QString::number(whole), systemFont(18, QFont::Light),
                   qcolor(Palette::text)};
        s.spacing = 4;
        add(tr("second(s) to start.", "after the seconds left, shown in the circle", whole), dim);
        if (model_.collector().deleteForever()) {
            add(tr("The files will be", "followed by: deleted forever!"), dim);
            add(tr("deleted forever!"), brightened(Palette::danger, 0.15));
            if (sharesBlocks)
                add(tr("About %1 will be freed.").arg(Fmt::size(freeable)), dim);
        } else if (sharesBlocks) {
            add(tr("%1 %2 will go to the Trash, about %3 of it freed once the Trash is emptied.")
                    .arg(num, unit, Fmt::size(freeable)),
                dim);
        } else {
            add(tr("%1 %2 will go to the Trash.", "a size and its unit").arg(num, unit), dim);
        }
        break;
    }
    case Deletion::Kind::running: {
        // Truncated, with a hair of tolerance so that 0.29 reads 29 % and not 28 %.
        const int percent = int(std::floor(deletion.fraction * 100 + 1e-9));
        // arg replaces %1 and leaves the last percent sign: 42 gives "42%".
        add((model_.collector().deleteForever() ? tr("Deleting… %1%") : tr("Moving to the Trash… %1%")).arg(percent), dim);
        break;
    }
    }

    if (circle_) {
        circle_->setTargeted(targeted);
        circle_->setRing(ring);
        circle_->setTrim(trim);
        circle_->setSpinning(deletion.kind == Deletion::Kind::running);
        circle_->setContent(content);
    }
    // Has to be read before the buttons change visibility, because hiding a focused button takes
    // the focus away from it.
    const bool hadFocus = hasFocus() || deleteButton_->hasFocus() || stopButton_->hasFocus();
    deleteButton_->setVisible(model_.collector().canRequestDelete());
    stopButton_->setVisible(deletion.kind == Deletion::Kind::countdown);
    handOverFocus(hadFocus);
    if (deletion.kind == Deletion::Kind::countdown) {
        // sync is itself called by this timer, and a collector signal can come between ticks;
        // starting it again would restart the interval.
        if (!countdown_->isActive())
            countdown_->start();
    } else {
        countdown_->stop();
    }
    // From here on paintEvent sees the new state; the update() at the end brings it to the screen.
    shown_ = s;
    // A screen reader hears what the bar shows: the count and total, or the countdown's seconds.
    setAccessibleName(tr("Collector"));
    // The circle's text comes first, as it does on screen: "1.2" with the unit "GB" is read as
    // "1.2 GB collected".
    QString circleSays;
    if (content.kind == CollectorCircle::Content::Kind::text)
        circleSays = content.text + (content.unit.isEmpty() ? QString() : QLatin1Char(' ') + content.unit) + QLatin1Char(' ');
    setAccessibleDescription(circleSays
                             + s.texts.join(QLatin1Char(' ')));
    update();
}

// Called after sync has changed the buttons' visibility, with whether the bar or one of its
// buttons held the focus before that.
void CollectorBar::handOverFocus(bool hadFocus)
{
    const bool countdown = model_.collector().deletion().kind == Deletion::Kind::countdown;
    // During the countdown the keyboard waits on Stop, wherever in the bar it was.
    if (countdown && (hadFocus || deleteButton_->hasFocus()) && !stopButton_->hasFocus()) {
        stopButton_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The focused button was hidden and the focus left the bar: the capsule takes it back, so
    // keyboard users keep their place.
    if (hadFocus && !hasFocus() && !deleteButton_->hasFocus() && !stopButton_->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void CollectorBar::placeChildren()
{
    const QRect capsule = capsuleRect();
    for (PillButton* pill : {deleteButton_, stopButton_}) {
        const QSize size = pill->sizeHint();
        // QRect::right() is one less than the true edge, hence the + 1. A capsule at 100 that is
        // 300 wide ends at 400, so a button 60 wide starts at 328. Both buttons share this right
        // edge.
        pill->setGeometry(capsule.right() + 1 - 12 - size.width(), capsule.center().y() + 1 - size.height() / 2,
                          size.width(), size.height());
    }
    if (!circle_)
        return;
    const QPoint corner(0, (barHeight - CollectorCircle::diameter) / 2);
    // The widget begins `bleed` points before the visible circle, so it is shifted back by that
    // much to put the circle itself at `corner`.
    const QPoint offset(-CollectorCircle::bleed, -CollectorCircle::bleed);
    // In the map screen the grown circle and its glow reach past the bar's edges.
    const std::optional<QPointF> origin = mapSpace_ ? originIn(this, mapSpace_) : std::nullopt;
    if (origin) {
        // The parent is changed first, since move() counts from the parent's corner and the
        // stacking below works among its children.
        if (circle_->parentWidget() != mapSpace_)
            circle_->setParent(mapSpace_);
        circle_->move(origin->toPoint() + corner + offset);
        stackJustAbove(circle_, this, mapSpace_);
        // setParent hides a widget, and a circle outside the bar no longer follows the bar's
        // visibility by itself; this line settles both.
        circle_->setVisible(isVisible());
    } else {
        if (circle_->parentWidget() != this) {
            circle_->setParent(this);
            circle_->show();
        }
        circle_->move(corner + offset);
    }
}

// Gives no rectangle while the bar is hidden or has no origin in the map screen.
std::optional<QRectF> CollectorBar::frameInMap() const
{
    const auto origin = originIn(this, mapSpace_);
    if (!origin || !isVisible())
        return std::nullopt;
    return QRectF(*origin, QSizeF(size()));
}

void CollectorBar::watchAncestors() { watchChain(this, mapSpace_, this); }

void CollectorBar::resizeEvent(QResizeEvent*) { placeChildren(); }

void CollectorBar::moveEvent(QMoveEvent*) { placeChildren(); }

void CollectorBar::showEvent(QShowEvent*)
{
    // Repeated at each show, because the bar may have been given other ancestors in the meantime.
    watchAncestors();
    placeChildren();
}

void CollectorBar::hideEvent(QHideEvent*)
{
    // In the map screen the circle is not the bar's child, so hiding the bar would leave it
    // standing there.
    if (circle_ && circle_->parentWidget() != this)
        circle_->hide();
}

bool CollectorBar::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == deleteButton_ || watched == stopButton_)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();   // the ring round a focused button is drawn by the bar, behind it
    // A button's own move arrives here too. placeChildren then sets the geometry it already
    // computed, so no further move follows.
    if (watched != this && event->type() == QEvent::Move)
        placeChildren();   // the circle lies in the map screen: an ancestor's move moves it
    return QWidget::eventFilter(watched, event);
}

void CollectorBar::mousePressEvent(QMouseEvent* event)
{
    // The press is remembered because a click needs both ends: pressed and released with the left
    // button inside the capsule.
    pressedOnCapsule_ = event->button() == Qt::LeftButton && capsuleRect().contains(event->position().toPoint());
}

void CollectorBar::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressedOnCapsule_ && event->button() == Qt::LeftButton
        && capsuleRect().contains(event->position().toPoint());
    // Cleared whatever the outcome, so the next click needs a press of its own.
    pressedOnCapsule_ = false;
    // Only the idle capsule opens the list, and only when there is something in it.
    if (click && model_.collector().canShowList())
        model_.collector().setExpanded(!model_.collector().expanded());
}

bool CollectorBar::event(QEvent* event)
{
    // Space and Enter open the list here; Space is otherwise the window's Preview key.
    if (event->type() == QEvent::ShortcutOverride && isActivationKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which reaches
        // keyPressEvent, instead of triggering the shortcut.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CollectorBar::keyPressEvent(QKeyEvent* event)
{
    if (!isActivationKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The same condition and toggle as a click on the capsule.
    if (model_.collector().canShowList())
        model_.collector().setExpanded(!model_.collector().expanded());
}

void CollectorBar::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CollectorBar::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CollectorBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(capsuleRect());
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(shown_.capsuleHighlighted ? Palette::panelHi : Palette::panel));
    p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);

    const QFont font = systemFont(12.5);
    const QFontMetricsF fm(font);
    p.setFont(font);
    double x = capsule.left() + 12;
    double limit = capsule.right() - 12;
    // A button in view takes its room from the text, which then ends one spacing before it. The
    // other loop over the buttons applies the same isHidden test before it draws a ring.
    for (const PillButton* pill : {deleteButton_, stopButton_})
        if (!pill->isHidden())
            limit = pill->geometry().left() - shown_.spacing;
    // Each text gets what the ones before it left over. With x at 100, a limit of 300 and a
    // spacing of 8, a text 150 wide moves x to 258 and the next is elided to 42 points; once x
    // reaches the limit, the rest is dropped.
    for (int i = 0; i < shown_.texts.size() && x < limit; ++i) {
        const QString text = fm.elidedText(shown_.texts[i], Qt::ElideRight, limit - x);
        const double w = fm.horizontalAdvance(text);
        p.setPen(shown_.colors[i]);
        p.drawText(QRectF(x, capsule.top(), w + 1, capsule.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += w + shown_.spacing;
    }
    if (shown_.chevron && x + 10 <= limit) {
        const QRectF box(x, capsule.center().y() - 8, 16, 16);
        drawSymbol(p, shown_.chevronDown ? Symbol::chevronDown : Symbol::chevronUp, box.adjusted(3, 3, -3, -3),
                   qcolor(Palette::faint), 1.6);
    }
    if (hasFocus())
        paintFocusRing(p, capsule, capsule.height() / 2);
    // The ring lies 3 points outside the button, and its radius grows by the same 3 so that both
    // curves stay parallel.
    for (const PillButton* pill : {deleteButton_, stopButton_})
        if (pill->hasFocus() && !pill->isHidden())
            paintFocusRing(p, QRectF(pill->geometry()).adjusted(-3, -3, 3, 3), pill->height() / 2.0 + 3);
}

// ---- Drops from the file manager -------------------------------------------------------

std::vector<std::string> droppedPaths(const QMimeData& mime)
{
    // URLs without a native path are skipped, so an empty result means that the drag holds nothing
    // to collect.
    std::vector<std::string> paths;
    for (const QUrl& url : mime.urls())
        if (std::string path = FileUrl::toNative(url); !path.empty())
            paths.push_back(std::move(path));
    return paths;
}

void CollectorBar::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends moves and the drop only to a widget that accepted the enter event, so the same test
    // decides both.
    dragMoveEvent(event);
}

void CollectorBar::dragMoveEvent(QDragMoveEvent* event)
{
    // Runs for each move of the drag and only answers whether a drop would be taken; nothing is
    // collected until dropEvent.
    if (model_.current() && !droppedPaths(*event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Answers the drag source along with reading the paths: an empty result means the event has been
// ignored, otherwise its proposed action is accepted.
std::vector<std::string> takeDroppedPaths(QDropEvent& event)
{
    std::vector<std::string> paths = droppedPaths(*event.mimeData());
    if (paths.empty())
        event.ignore();
    else
        event.acceptProposedAction();
    return paths;
}

void CollectorBar::dropEvent(QDropEvent* event)
{
    if (const std::vector<std::string> paths = takeDroppedPaths(*event); !paths.empty())
        model_.collectDropped(paths);
}
