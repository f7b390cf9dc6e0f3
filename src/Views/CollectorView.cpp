/*
 * Paints the collector's bar with its circle, and the list of collected items, and turns clicks on
 * them into calls on the model's collector. After a collector signal, or on each tick of a
 * countdown, the bar's sync reads the state afresh, fills shown_ for paintEvent and hands ring,
 * trim, spin and content to the circle. When the bar lies inside the map screen the circle becomes
 * a child of that screen, so placeChildren must follow moves of the bar and of the widgets between
 * them. The list maps nodes to rows, and syncRows brings that map and the layout order in line
 * with the collector.
 */
#include "Views/CollectorView.h"

#include "Model/AppModel.h"
#include "Model/Format.h"
#include "Views/ItemDrag.h"
#include "Views/Style.h"
#include "Views/Symbols.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace {

// Linear per channel, alpha included: t = 0 gives a, t = 1 gives b. t is not clamped, so the
// caller has to keep it between 0 and 1.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Adds `amount` to every component, as a brightness adjustment does.
QColor brightened(const Rgb& c, double amount)
{
    // Only the upper end is limited: 0.95 with an amount of 0.15 becomes 1.0.
    return qcolor({std::min(1.0, c.r + amount), std::min(1.0, c.g + amount), std::min(1.0, c.b + amount)});
}

// A blurred shadow of a rounded rectangle (a circle when the radius is half its side),
// drawn as stacked translucent layers from `blur` outside the shape to `blur` inside it,
// so that it is half as strong at the shape's edge and fades out `blur` beyond it.
void paintSoftShadow(QPainter& painter, const QRectF& shape, double radius, double blur, const QColor& color)
{
    if (color.alphaF() <= 0 || blur <= 0)
        return;
    constexpr int layers = 12;
    QColor layer = color;
    // n stacked layers of opacity a cover 1 - (1 - a)^n, so each layer gets the twelfth root's
    // share. For a colour of 0.4 that is about 0.042: all twelve together give 0.4 again, and the
    // six that reach the shape's edge give about 0.23.
    layer.setAlphaF(float(1 - std::pow(1 - color.alphaF(), 1.0 / layers)));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    for (int i = 0; i < layers; ++i) {
        // Steps evenly from outside to inside, each layer at the middle of its step. With blur 14
        // the first layer grows the shape by about 12.8 and the last shrinks it by as much.
        const double grow = blur - 2 * blur * (i + 0.5) / layers;
        const QRectF r = shape.adjusted(-grow, -grow, grow, grow);
        // The inner layers can shrink a small shape to nothing; those are skipped.
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        // The radius grows and shrinks with the layer, so the corners stay concentric; it stops at
        // 0 once a layer is shrunk by more than the radius.
        const double rr = std::max(0.0, radius + grow);
        painter.drawRoundedRect(r, rr, rr);
    }
    painter.restore();
}

// A widget's origin in the map screen's coordinates; nothing while it is not inside it.
std::optional<QPointF> originIn(const QWidget* widget, const QWidget* mapSpace)
{
    // Without a map screen the position is given relative to the widget's window instead.
    if (!mapSpace)
        return QPointF(widget->mapTo(widget->window(), QPoint()));
    // mapTo needs an ancestor of the widget or the widget itself, so this is checked before the
    // call below.
    if (mapSpace != widget && !mapSpace->isAncestorOf(widget))
        return std::nullopt;
    return QPointF(widget->mapTo(mapSpace, QPoint()));
}

// Watches the widgets between `widget` and the map screen, whose moves move it too.
void watchChain(QWidget* widget, const QWidget* mapSpace, QObject* filter)
{
    // Starts at the parent, since the widget hears of its own moves through moveEvent, and stops
    // before the map screen, whose own position does not count in its coordinates. With no map
    // screen it climbs to the top of the chain.
    for (QWidget* w = widget->parentWidget(); w && w != mapSpace; w = w->parentWidget())
        w->installEventFilter(filter);   // installing twice keeps one filter
}

// Puts `widget`, a child of `space`, just above the child of `space` that holds `holder`,
// so that overlays the map screen adds later (the drag label) stay above it.
void stackJustAbove(QWidget* widget, QWidget* holder, QWidget* space)
{
    // Climbs to the ancestor that is a direct child of space, because stacking order exists only
    // among siblings.
    QWidget* top = holder;
    while (top->parentWidget() && top->parentWidget() != space)
        top = top->parentWidget();
    const QObjectList& siblings = space->children();   // back to front
    // If top is not found, indexOf gives -1, i starts at 0 and the loop is skipped in favour of
    // raise. Layouts and other non-widgets among the children are passed over, as are separate
    // windows and the widget itself, so repeated calls leave the order unchanged.
    for (qsizetype i = siblings.indexOf(top) + 1; i > 0 && i < siblings.size(); ++i) {
        auto* next = qobject_cast<QWidget*>(siblings[i]);
        if (next && next != widget && !next->isWindow()) {
            // Being just under the next sibling in front is the same as being just above top.
            widget->stackUnder(next);
            return;
        }
    }
    widget->raise();
}

QString itemsText(std::size_t n)
{
    // 1 gives "· 1 item"; other counts, 0 included, take the plural s.
    return QStringLiteral("· %1 item%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
}

// The put-back button of a collected row: the cross in its disc, bright while the row is hovered.
class PutBackButton : public QAbstractButton {
public:
    explicit PutBackButton(CollectedRow* row) : QAbstractButton(row), row_(row)
    {
        setToolTip(QStringLiteral("Put back"));
        setCursor(Qt::ArrowCursor);
        setFixedSize(14, 14);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Hover belongs to the whole row, so the cross brightens before the pointer reaches the
        // button.
        p.setOpacity(row_->hovered() ? 1.0 : 0.35);
        drawSymbol(p, Symbol::xmarkCircleFill, QRectF(rect()), qcolor(Palette::dim));
    }

private:
    // The row is also the button's parent and so owns it; the pointer is not owned here.
    CollectedRow* row_;
};

// A small checkbox whose box and label take the colour of its state: `danger` when checked.
class CheckBox : public QAbstractButton {
public:
    static constexpr int box = 12;
    static constexpr int gap = 6;

    CheckBox(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        // Must use the same font as paintEvent, or the label would be measured for a different
        // width than it is drawn with.
        const QFontMetrics fm(systemFont(11.5));
        return {box + gap + fm.horizontalAdvance(text()) + 1, std::max(box, fm.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = qcolor(isChecked() ? Palette::danger : Palette::dim);
        // The half-unit offset puts the one-unit outline on pixel centres, and the side of 11
        // keeps it inside the 12-unit box.
        const QRectF b(0.5, (height() - box) / 2.0 + 0.5, box - 1, box - 1);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(b, 3, 3);
            QPainterPath tick;
            // The three points are offsets from the edges of b, so the tick moves with the box
            // when the widget's height changes.
            tick.moveTo(b.left() + 2.6, b.center().y() + 0.2);
            tick.lineTo(b.left() + 4.8, b.bottom() - 2.8);
            tick.lineTo(b.right() - 2.4, b.top() + 2.8);
            p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else {
            p.setPen(QPen(color, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(b, 3, 3);
        }
        p.setPen(color);
        p.setFont(systemFont(11.5));
        p.drawText(QRectF(box + gap, 0, width() - box - gap, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

// ---- SmallPill --------------------------------------------------------------------------

SmallPill::SmallPill(const QString& text, const QColor& color, QWidget* parent) : QAbstractButton(parent), color_(color)
{
    setText(text);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SmallPill::sizeHint() const
{
    const QFontMetrics fm(systemFont(11.5, QFont::DemiBold));
    // The 24 leaves 12 on either side of the text. At a height of 20 the ends are half circles of
    // radius 10.
    return {fm.horizontalAdvance(text()) + 24, 20};
}

void SmallPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before the drawing starts, so fill and label dim together while the button is held down.
    if (isDown())
        p.setOpacity(0.7);
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Qt::white);
    p.setFont(systemFont(11.5, QFont::DemiBold));
    p.drawText(r, Qt::AlignCenter, text());
}

// ---- CollectorCircle --------------------------------------------------------------------

CollectorCircle::CollectorCircle(QWidget* parent)
    : QWidget(parent), ring_(qcolor(Palette::accent)), animation_(new QVariantAnimation(this)), spinner_(new QTimer(this))
{
    // The circle can lie above other widgets in the map screen; with this attribute the pointer
    // passes through to whatever is beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    animation_->setDuration(250);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // One value drives the whole highlight: paintEvent takes the scale, the glow's strength and
    // the fill colour from progress_.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        progress_ = v.toDouble();
        update();
    });
    spinner_->setInterval(16);
    // The timer only asks for repaints; paintEvent works out the arc's angle from the clock.
    connect(spinner_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// The bleed on each side leaves room for the enlarged circle and its glow, which a widget cannot
// paint outside its own bounds.
QSize CollectorCircle::sizeHint() const { return {diameter + 2 * bleed, diameter + 2 * bleed}; }

QRect CollectorCircle::circleRect() const { return {bleed, bleed, diameter, diameter}; }

double CollectorCircle::scale() const { return 1 + 0.12 * progress_; }

bool CollectorCircle::ticking() const
{
    return spinner_->isActive() || animation_->state() == QAbstractAnimation::Running;
}

void CollectorCircle::setTargeted(bool targeted)
{
    // sync passes the target state on each run; without this check a repeated value would restart
    // the animation.
    if (targeted_ == targeted)
        return;
    targeted_ = targeted;
    animation_->stop();
    // Starts from where the highlight is now, so leaving at 0.4 fades back from 0.4 instead of
    // jumping to 1 first.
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
    // Clamped before the comparison, so that 1.2 counts as no change when the ring is already
    // full.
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
    // During a countdown sync runs many times for each second shown, and equal content asks for no
    // repaint here.
    if (content_ == content)
        return;
    content_ = content;
    update();
}

// The spinner redraws only while it spins and can be seen.
void CollectorCircle::updateSpinner()
{
    // Both conditions can change on their own, so setSpinning and the show and hide events all
    // come through here.
    if (spinning_ && isVisible())
        spinner_->start();
    else
        spinner_->stop();
}

void CollectorCircle::showEvent(QShowEvent*) { updateSpinner(); }
void CollectorCircle::hideEvent(QHideEvent*) { updateSpinner(); }

void CollectorCircle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(circleRect()).center();
    const double r = diameter / 2.0;
    // With the origin at the circle's centre, scaling grows it evenly in all directions and the
    // shapes below can be given around zero.
    p.translate(c);
    p.scale(scale(), scale());

    if (progress_ > 0) {
        QColor glow = ring_;
        glow.setAlphaF(float(0.6 * progress_));
        // The painter is already scaled, so the blur is divided by the scale to reach 10 units on
        // screen whatever the growth.
        paintSoftShadow(p, QRectF(-r, -r, 2 * r, 2 * r), r, 10 / scale(), glow);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(mix(qcolor(Palette::panel), qcolor(Palette::panelHi), progress_));
    p.drawEllipse(QPointF(), r, r);

    const QRectF ring(-r, -r, 2 * r, 2 * r);
    p.setBrush(Qt::NoBrush);
    // A faint full ring lies under the coloured arc and shows where the arc has run out.
    p.setPen(QPen(white(0.07), 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(ring);

    // Qt counts angles anticlockwise from 3 o'clock in sixteenths of a degree.
    p.setPen(QPen(ring_, 2.5, Qt::SolidLine, Qt::RoundCap));
    if (spinning_) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        // One turn a second, taken from the time and not from a count of ticks, so late repaints
        // do not slow it. A quarter of a second gives 90 degrees; the minus signs below make it
        // run clockwise, with an arc of 0.3 turns or 108 degrees.
        const double turn = std::fmod(seconds, 1.0) * 360;
        p.drawArc(ring, int(std::lround(-turn * 16)), int(std::lround(-0.3 * 360 * 16)));
    } else if (trim_ > 0) {
        // Starts at 12 o'clock and runs clockwise: a trim of 0.5 spans -2880 sixteenths, the right
        // half. As trim falls, the arc's end moves back towards the top.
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
        // Centred in the ring and drawn by the scaled painter, so the text grows along with the
        // circle.
        p.drawText(ring, Qt::AlignCenter, content_.text);
        break;
    }
}

// ---- CollectorBar -----------------------------------------------------------------------

CollectorBar::CollectorBar(AppModel& model, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model), mapSpace_(mapSpace), circle_(new CollectorCircle(this)),
      deleteButton_(new SmallPill(QStringLiteral("Delete"), qcolor(Palette::danger), this)),
      stopButton_(new SmallPill(QStringLiteral("Stop"), white(0.22), this)), countdown_(new QTimer(this))
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Drives sync while a countdown runs, so that the ring shrinks smoothly between whole seconds.
    // sync itself starts and stops this timer.
    countdown_->setInterval(50);
    connect(countdown_, &QTimer::timeout, this, &CollectorBar::sync);
    connect(deleteButton_, &QAbstractButton::clicked, this, [this] { model_.collector().requestDelete(); });
    connect(stopButton_, &QAbstractButton::clicked, this, [this] { model_.collector().stopDelete(); });
    // The list takes its type from its elements, so a signal added here must have the same
    // signature as the others.
    for (auto signal : {&Collector::deletionChanged, &Collector::itemsChanged, &Collector::dropTargetedChanged,
                        &Collector::expandedChanged, &Collector::deleteForeverChanged})
        connect(&model_.collector(), signal, this, &CollectorBar::sync);
    // The signals report changes only, so the state the collector already has is read once here.
    sync();
    placeChildren();
}

// A circle still parented to the bar is deleted with the bar's children; one handed to the map
// screen has to be deleted here. The test of circle_ covers a map screen that went first and took
// the circle with it.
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
    // The capsule starts 10 to the right of the circle and takes the rest of the width, down to 0
    // in a very narrow bar.
    const int left = CollectorCircle::diameter + 10;
    return {left, (barHeight - capsuleHeight) / 2, std::max(0, width() - left), capsuleHeight};
}

bool CollectorBar::countdownTicking() const { return countdown_->isActive(); }

// Builds everything anew from the collector and keeps nothing from the previous run, so it may be
// called at any time and in any state.
void CollectorBar::sync()
{
    const Deletion& deletion = model_.collector().deletion();
    const bool empty = model_.collector().items().empty();
    const auto [num, unit] = Fmt::parts(model_.collector().total());
    Shown s;
    CollectorCircle::Content content;
    // These defaults fit a deletion under way: red ring, full circle, no drop highlight. The idle
    // case replaces the ring's colour and the highlight.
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
            // An empty collector shows a dot instead of a number; the drop highlight changes the
            // hint's wording but not the dot.
            content = {CollectorCircle::Content::Kind::dot, {}, {}, qcolor(Palette::accent)};
            add(targeted ? QStringLiteral("Release to collect") : QStringLiteral("Drag and drop files here to collect them"),
                dim);
        } else {
            // The total is split: the number stands in the circle and its unit opens the text
            // beside it.
            content = {CollectorCircle::Content::Kind::text, num, systemFont(13, QFont::Medium), qcolor(Palette::text)};
            add(unit + QStringLiteral(" collected"), dim);
            add(itemsText(model_.collector().items().size()), qcolor(Palette::faint));
            s.chevron = true;
            s.chevronDown = model_.collector().expanded();
        }
        break;
    case Deletion::Kind::countdown: {
        // Measured from the start time on the scheduler's clock, not by counting ticks, so a late
        // tick does not stretch the countdown. With 2.5 of 5 seconds gone, trim is 0.5; past the
        // end, remaining stays at 0.
        const double elapsed = secondsBetween(deletion.start, model_.scheduler().now());
        const double remaining = std::max(Collector::countdownSeconds - elapsed, 0.0);
        trim = remaining / Collector::countdownSeconds;
        // Whole seconds left, rounded up: 5 at the start, 0 only once the time is over.
        const int whole = int(std::ceil(remaining - 1e-9));
        content = {CollectorCircle::Content::Kind::text, QString::number(whole), systemFont(18, QFont::Light),
                   qcolor(Palette::text)};
        s.spacing = 4;
        add(QStringLiteral("seconds to start."), dim);
        // The sentence is split in two, because each text has one colour and only its end is to
        // stand out.
        if (model_.collector().deleteForever()) {
            add(QStringLiteral("The files will be"), dim);
            add(QStringLiteral("deleted forever!"), brightened(Palette::danger, 0.15));
        } else {
            add(num + QLatin1Char(' ') + unit + QStringLiteral(" will go to the Trash."), dim);
        }
        break;
    }
    case Deletion::Kind::running: {
        // Truncated, with a hair of tolerance so that 0.29 reads 29 % and not 28 %.
        const int percent = int(std::floor(deletion.fraction * 100 + 1e-9));
        add((model_.collector().deleteForever() ? QStringLiteral("Deleting") : QStringLiteral("Moving to the Trash"))
                + QStringLiteral("… ") + QString::number(percent) + QStringLiteral("%"),
            dim);
        break;
    }
    }

    if (circle_) {
        circle_->setTargeted(targeted);
        circle_->setRing(ring);
        circle_->setTrim(trim);
        // While the circle spins its paintEvent ignores trim, so the full trim set for this state
        // has no visible effect.
        circle_->setSpinning(deletion.kind == Deletion::Kind::running);
        circle_->setContent(content);
    }
    // The two buttons belong to different states, so at most one is showing and placeChildren can
    // give both the same place. While a deletion runs neither is shown.
    deleteButton_->setVisible(deletion.isIdle() && !empty);
    stopButton_->setVisible(deletion.kind == Deletion::Kind::countdown);
    if (deletion.kind == Deletion::Kind::countdown) {
        // Calling start on an active timer would begin its interval anew, and sync also runs on
        // signals between ticks.
        if (!countdown_->isActive())
            countdown_->start();
    } else {
        countdown_->stop();
    }
    // paintEvent draws text and chevron from this copy, so a change in the collector shows only
    // after sync has run.
    shown_ = s;
    update();
}

void CollectorBar::placeChildren()
{
    const QRect capsule = capsuleRect();
    for (SmallPill* pill : {deleteButton_, stopButton_}) {
        const QSize size = pill->sizeHint();
        // QRect::right is the last pixel inside, hence the + 1 before the inset of 12.
        pill->setGeometry(capsule.right() + 1 - 12 - size.width(), capsule.center().y() + 1 - size.height() / 2,
                          size.width(), size.height());
    }
    if (!circle_)
        return;
    const QPoint corner(0, (barHeight - CollectorCircle::diameter) / 2);
    // The circle's widget is larger than the circle by the bleed, so it is shifted back by that
    // much to put the circle itself at the corner.
    const QPoint offset(-CollectorCircle::bleed, -CollectorCircle::bleed);
    // In the map screen the grown circle and its glow reach past the bar's edges.
    const std::optional<QPointF> origin = mapSpace_ ? originIn(this, mapSpace_) : std::nullopt;
    if (origin) {
        // Done only when needed, because setParent hides the widget; setVisible below brings it
        // back.
        if (circle_->parentWidget() != mapSpace_)
            circle_->setParent(mapSpace_);
        circle_->move(origin->toPoint() + corner + offset);
        // Repeated at each placing, since siblings may have been added or restacked since the last
        // one.
        stackJustAbove(circle_, this, mapSpace_);
        // As a child of the map screen the circle no longer hides with the bar, so it takes over
        // the bar's visibility explicitly.
        circle_->setVisible(isVisible());
    } else {
        // The bar is outside the map screen or has none, so the circle comes home; show undoes the
        // hiding that setParent does.
        if (circle_->parentWidget() != this) {
            circle_->setParent(this);
            circle_->show();
        }
        circle_->move(corner + offset);
    }
}

std::optional<QRectF> CollectorBar::frameInMap() const
{
    // With no map screen set, originIn answers in window coordinates, and so does this.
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
    // The bar may have been put under other parents while hidden, so the chain is watched again at
    // each show.
    watchAncestors();
    placeChildren();
}

void CollectorBar::hideEvent(QHideEvent*)
{
    // Only a circle living in the map screen needs this; placeChildren shows it again with the
    // bar.
    if (circle_ && circle_->parentWidget() != this)
        circle_->hide();
}

bool CollectorBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this && event->type() == QEvent::Move)
        placeChildren();   // the circle lies in the map screen: an ancestor's move moves it
    // The move is only observed and still reaches the watched widget.
    return QWidget::eventFilter(watched, event);
}

void CollectorBar::mousePressEvent(QMouseEvent* event)
{
    // Only remembers where the press began; the list opens on release, so pulling the pointer off
    // the capsule cancels the click.
    pressedOnCapsule_ = event->button() == Qt::LeftButton && capsuleRect().contains(event->position().toPoint());
}

void CollectorBar::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressedOnCapsule_ && event->button() == Qt::LeftButton
        && capsuleRect().contains(event->position().toPoint());
    pressedOnCapsule_ = false;
    // Only the idle capsule opens the list, and only when there is something in it.
    if (click && model_.collector().deletion().isIdle() && !model_.collector().items().empty())
        model_.collector().setExpanded(!model_.collector().expanded());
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
    // isHidden reads the flag that sync sets on the pill itself, whereas isVisible would also
    // depend on the ancestors. The text then ends one spacing before the pill rather than 12
    // before the capsule's edge.
    for (const SmallPill* pill : {deleteButton_, stopButton_})
        if (!pill->isHidden())
            limit = pill->geometry().left() - shown_.spacing;
    // Each text gets the room the earlier ones left and is elided to fit; once x reaches the limit
    // the remaining texts are dropped.
    for (int i = 0; i < shown_.texts.size() && x < limit; ++i) {
        const QString text = fm.elidedText(shown_.texts[i], Qt::ElideRight, limit - x);
        const double w = fm.horizontalAdvance(text);
        p.setPen(shown_.colors[i]);
        p.drawText(QRectF(x, capsule.top(), w + 1, capsule.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += w + shown_.spacing;
    }
    // The chevron is left out unless 10 units remain, the size of the symbol once the 16-unit box
    // is inset by 3 on each side.
    if (shown_.chevron && x + 10 <= limit) {
        const QRectF box(x, capsule.center().y() - 8, 16, 16);
        drawSymbol(p, shown_.chevronDown ? Symbol::chevronDown : Symbol::chevronUp, box.adjusted(3, 3, -3, -3),
                   qcolor(Palette::faint), 1.6);
    }
}

// ---- CollectedRow -----------------------------------------------------------------------

CollectedRow::CollectedRow(AppModel& model, FSNode* node, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model), node_(node), name_(node->name()), size_(Fmt::size(node->size())),
      putBack_(new PutBackButton(this))
{
    setFixedHeight(rowHeight);
    setToolTip(Fmt::tildePath(node->path()));
    // When the collector reports the change, syncRows retires this row with deleteLater, so the
    // button can finish handling its click.
    connect(putBack_, &QAbstractButton::clicked, this, [this] { model_.collector().uncollect(node_); });
    new ItemDrag(model, this, mapSpace, DragState::Source::collector, [node](QPointF) { return node; });
}

QSize CollectedRow::sizeHint() const { return {320, rowHeight}; }

void CollectedRow::resizeEvent(QResizeEvent*)
{
    putBack_->move(width() - 6 - putBack_->width(), (height() - putBack_->height()) / 2);
}

void CollectedRow::enterEvent(QEnterEvent*)
{
    hover_ = true;
    update();
    // The button is a widget of its own and its opacity depends on hover_, so it is asked to
    // repaint along with the row.
    putBack_->update();
}

void CollectedRow::leaveEvent(QEvent*)
{
    hover_ = false;
    update();
    putBack_->update();
}

// The caller owns the menu. Its actions hold only a guarded pointer to the row, so the menu may
// outlive the row.
std::unique_ptr<QMenu> CollectedRow::makeMenu()
{
    auto menu = std::make_unique<QMenu>();
    // The row may be gone by the time an item is chosen; act only on an item still collected.
    QPointer<CollectedRow> self(this);
    auto collected = [self] {
        if (!self)
            return static_cast<FSNode*>(nullptr);
        const auto& c = self->model_.collector().items();
        // Compares pointers and does not look into the node, which may have left the collector
        // since the menu opened.
        return std::find(c.begin(), c.end(), self->node_) != c.end() ? self->node_ : nullptr;
    };
    menu->addAction(QStringLiteral("Put Back"), [self, collected] {
        if (FSNode* n = collected())
            self->model_.collector().uncollect(n);
    });
    menu->addAction(QStringLiteral("Reveal in File Manager"), [self, collected] {
        if (FSNode* n = collected())
            self->model_.reveal(n);
    });
    menu->addAction(QStringLiteral("Quick Look"), [self, collected] {
        if (FSNode* n = collected())
            self->model_.previewItem(n);
    });
    return menu;
}

void CollectedRow::contextMenuEvent(QContextMenuEvent* event)
{
    // Blocks until the menu closes and then destroys it, as the temporary pointer ends with this
    // statement.
    makeMenu()->exec(event->globalPos());
}

void CollectedRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (hover_) {
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.05));
        p.drawRoundedRect(r, 5, 5);
    }
    const double cy = r.center().y();
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.45));
    p.drawEllipse(QPointF(6 + 3, cy), 3, 3);

    const QFont font = systemFont(13);
    const QFontMetricsF fm(font);
    p.setFont(font);
    const double sizeRight = putBack_->geometry().left() - 9;
    const double sizeWidth = fm.horizontalAdvance(size_);
    p.setPen(qcolor(Palette::text, 0.85));
    p.drawText(QRectF(sizeRight - sizeWidth - 1, 0, sizeWidth + 1, r.height()), Qt::AlignRight | Qt::AlignVCenter,
               size_);
    // Left margin 6, dot 6 wide, gap 9: the name starts at 21.
    const double nameLeft = 6 + 6 + 9;
    // A long size text in a narrow row would make this negative; at 0 there is simply no room for
    // the name.
    const double nameWidth = std::max(0.0, sizeRight - sizeWidth - 9 - nameLeft);
    p.setPen(qcolor(Palette::text));
    // Cut in the middle, so both the start of the name and its ending, such as a file extension,
    // stay readable.
    p.drawText(QRectF(nameLeft, 0, nameWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(name_, Qt::ElideMiddle, nameWidth));
}

// ---- CollectorList ----------------------------------------------------------------------

namespace {
constexpr int dividerSpace = 6;
constexpr int footerHeight = 20;
} // namespace

CollectorList::CollectorList(AppModel& model, QWidget* mapSpace, QWidget* parent)
    : QWidget(parent), model_(model), mapSpace_(mapSpace), scroll_(new QScrollArea(this)), rowsHolder_(new QWidget),
      rowsLayout_(new QVBoxLayout(rowsHolder_)),
      checkBox_(new CheckBox(QStringLiteral("Delete immediately (skip the Trash)"), this)),
      putAllBack_(new SmallPill(QStringLiteral("Put All Back"), white(0.14), this))
{
    // Takes the width on offer but exactly the height of sizeHint, which is why syncRows calls
    // updateGeometry when the number of rows may have changed.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    rowsLayout_->addStretch(1);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    // rowsHolder_ was made without a parent; the scroll area takes ownership of it here.
    scroll_->setWidget(rowsHolder_);
    // The scroll area, its viewport and the holder can each paint a background, so all three are
    // made transparent to let the panel painted below show through.
    for (QWidget* w : {static_cast<QWidget*>(scroll_), scroll_->viewport(), rowsHolder_}) {
        w->setAutoFillBackground(false);
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, Qt::transparent);
        palette.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(palette);
    }

    checkBox_->setChecked(model_.collector().deleteForever());
    connect(checkBox_, &QAbstractButton::toggled, this, [this](bool on) { model_.collector().setDeleteForever(on); });
    connect(&model_.collector(), &Collector::deleteForeverChanged, this, [this] { checkBox_->setChecked(model_.collector().deleteForever()); });
    connect(putAllBack_, &QAbstractButton::clicked, this, [this] { model_.collector().putAllBack(); });
    connect(&model_.collector(), &Collector::itemsChanged, this, &CollectorList::syncRows);
    syncRows();
}

std::vector<CollectedRow*> CollectorList::rows() const
{
    std::vector<CollectedRow*> out;
    // Follows the collector's order; the map itself is sorted by pointer value, which means
    // nothing to the user.
    for (FSNode* n : model_.collector().items())
        if (auto it = rows_.find(n); it != rows_.end())
            out.push_back(it->second);
    return out;
}

int CollectorList::rowsHeight() const
{
    return std::min(int(rows_.size()) * CollectedRow::rowHeight, maxRowsHeight);
}

int CollectorList::panelHeight() const
{
    // Three rows give 12 + 66 + 12 + 1 + 20 + 12 = 123, and an empty list still gives 57.
    // placeChildren and paintEvent add up the same parts, so a change here must be made there too.
    return padding + rowsHeight() + 2 * dividerSpace + 1 + footerHeight + padding;
}

QSize CollectorList::sizeHint() const
{
    // Room for the shadow is added at the top and the right; on the left it falls into the leading
    // space.
    return {leading + maxPanelWidth + shadowBleed, shadowBleed + panelHeight()};
}

QSize CollectorList::minimumSizeHint() const { return {leading + 200, shadowBleed + panelHeight()}; }

QRect CollectorList::panelRect() const
{
    const int w = std::max(0, std::min(maxPanelWidth, width() - leading));
    const int h = panelHeight();
    return {leading, height() - h, w, h};
}

// Rows are kept per node, so a row keeps its hover state while others come and go.
void CollectorList::syncRows()
{
    const std::vector<FSNode*>& collector = model_.collector().items();
    for (auto it = rows_.begin(); it != rows_.end();) {
        // A row goes only when its node has left the collector; the others keep their widgets and
        // with them the hover state.
        if (std::find(collector.begin(), collector.end(), it->first) == collector.end()) {
            // The row may be the one whose drag just ended; delete it once its event is over.
            rowsLayout_->removeWidget(it->second);
            // The deletion comes later, so the row is hidden now and does not linger over the ones
            // that move up.
            it->second->hide();
            it->second->deleteLater();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    int index = 0;
    for (FSNode* n : collector) {
        CollectedRow*& row = rows_[n];
        if (!row)
            row = new CollectedRow(model_, n, mapSpace_, rowsHolder_);
        else
            rowsLayout_->removeWidget(row);
        // Taking each row out and putting it back at its index makes the layout follow the
        // collector's order, with the stretch still last.
        rowsLayout_->insertWidget(index++, row);
        // A child added to a parent that is already visible stays hidden until it is shown.
        row->show();
    }
    updateGeometry();
    placeChildren();
    update();
}

void CollectorList::placeChildren()
{
    const QRect panel = panelRect();
    const QRect inner = panel.adjusted(padding, padding, -padding, -padding);
    scroll_->setGeometry(inner.left(), inner.top(), inner.width(), rowsHeight());
    // Below the rows come a gap of 6, the divider of 1 and another gap of 6, so the footer starts
    // 13 further down.
    const int footerTop = inner.top() + rowsHeight() + 2 * dividerSpace + 1;
    const QSize pill = putAllBack_->sizeHint();
    putAllBack_->setGeometry(inner.right() + 1 - pill.width(), footerTop, pill.width(), pill.height());
    const QSize box = checkBox_->sizeHint();
    const int boxWidth = std::max(0, std::min(box.width(), putAllBack_->x() - 8 - inner.left()));
    checkBox_->setGeometry(inner.left(), footerTop + (footerHeight - box.height()) / 2, boxWidth, box.height());
    // Only the panel and its shadow take the pointer; the chart stays reachable beside it.
    setMask(QRegion(panel.adjusted(-shadowBleed, -shadowBleed, shadowBleed, 0)).intersected(rect()));
}

std::optional<QRectF> CollectorList::panelInMap() const
{
    const auto origin = originIn(this, mapSpace_);
    if (!origin || !isVisible())
        return std::nullopt;
    return QRectF(panelRect()).translated(*origin);
}

void CollectorList::resizeEvent(QResizeEvent*) { placeChildren(); }

void CollectorList::showEvent(QShowEvent*) { placeChildren(); }

void CollectorList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(panelRect());
    // Moved down by 4, so the shadow is heavier under the panel than above it; the blur of 14
    // matches shadowBleed, by which the mask is widened.
    paintSoftShadow(p, panel.translated(0, 4), 12, 14, QColor::fromRgbF(0, 0, 0, 0.4f));
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(Palette::panel));
    p.drawRoundedRect(panel, 12, 12);
    const double y = panel.top() + padding + rowsHeight() + dividerSpace;
    p.setBrush(white(0.06));
    p.drawRect(QRectF(panel.left() + padding, y, panel.width() - 2 * padding, 1));
}
