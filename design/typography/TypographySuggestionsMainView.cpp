// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/typography/TypographySuggestionsMainView.h"

#include "platform/toolkit/InterfaceLibrary.h"

#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSvgRenderer>
#include <QToolButton>

// Runs a stack of step widgets of which one is in front, and gives each step its shared frame of
// content area and arrow buttons. A click on an arrow reaches goNext() or goBack(), which refuse
// while a slide runs; going on asks for the next class that can show, creates it and pushes it,
// and going back pops the stack. Both end in orderInFrontView(), which calls the will and did
// hooks around the change. Steps left by going on stay alive in the stack, while steps left by
// going back are torn down once their slide has ended.
Q_LOGGING_CATEGORY(lcTypographyFlow, "emblara.typography")

namespace {

// Draws the named SVG and recolours it, so one image serves light and dark palettes. An image that
// can't be loaded leaves the pixels transparent and gives a blank icon.
QIcon buttonIcon(const QString& name, const QColor& color, const QSize& size)
{
    QSvgRenderer renderer(QStringLiteral(":/images/%1.svg").arg(name));
    // Twice the size for sharp drawing on dense screens: 32 by 96 becomes 64 by 192 pixels. The
    // ratio is set only after painting, so the painter works in plain pixels up to then.
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (renderer.isValid())
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size * 2)));
    // SourceIn keeps the alpha already drawn and takes only the colour from the fill, which tints
    // the shape and leaves the background clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    image.setDevicePixelRatio(2);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// --- Main view

TypographySuggestionsMainView::TypographySuggestionsMainView(QWidget* parent)
    : QWidget(parent)
{
    TypographySuggestionsBaseContentView::registerContentViewClasses();
}

// Tearing down here lets the steps clean up while the members of this view still exist; the
// QWidget destructor would delete them as children only later.
TypographySuggestionsMainView::~TypographySuggestionsMainView() { teardown(); }

void TypographySuggestionsMainView::setInput(Input* input)
{
    // Set before the step is created, because the step gets this view at construction and may ask
    // it for the input.
    m_input = input;
    if (auto* step = TypographySuggestionsBaseContentView::create(
            TypographySuggestionsBaseContentView::nextContentViewClassForContentView(nullptr, {}), this, {}))
        pushNewFrontView(step);
}

void TypographySuggestionsMainView::pushNewFrontView(TypographySuggestionsBaseContentView* view)
{
    if (!view)
        return;
    // The first step has nothing to slide against and nothing to go back to, so it is shown at
    // once and the stack stays empty.
    if (!m_frontView) {
        orderInFrontView(view, NoAnimation, nullptr);
        return;
    }
    // The step being left is kept with its state for going back. The list holds raw pointers, so a
    // step must be taken out of it before it is deleted.
    m_previousFrontViews << m_frontView.data();
    orderInFrontView(view, FromRight, nullptr);
}

// Returns false with nothing to go back to, leaving the front step in place.
bool TypographySuggestionsMainView::popFrontView()
{
    if (m_previousFrontViews.isEmpty())
        return false;
    TypographySuggestionsBaseContentView* previous = m_previousFrontViews.takeLast();
    orderInFrontView(previous, FromLeft, [](TypographySuggestionsBaseContentView* leaving) {
        leaving->teardown();
        // Deferred because this runs inside the finished signal of the slide that was still moving
        // the view.
        leaving->deleteLater();
    });
    return true;
}

// With A, B and C in the stack and D in front, A slides in, B and C are torn down at once since
// they are hidden, and D follows when its slide ends.
bool TypographySuggestionsMainView::popToFirstFrontView()
{
    if (m_previousFrontViews.isEmpty())
        return false;
    TypographySuggestionsBaseContentView* first = m_previousFrontViews.takeFirst();
    for (TypographySuggestionsBaseContentView* between : std::as_const(m_previousFrontViews)) {
        between->teardown();
        between->deleteLater();
    }
    m_previousFrontViews.clear();
    orderInFrontView(first, FromLeft, [](TypographySuggestionsBaseContentView* leaving) {
        leaving->teardown();
        leaving->deleteLater();
    });
    return true;
}

// Makes the view the front one, either at once or with a slide. The completion gets the step that
// left and is skipped if there was none or it was destroyed meanwhile. Hook order matters to
// steps: the old one hears willBeRemoved() before the new one hears willBecomeVisible().
void TypographySuggestionsMainView::orderInFrontView(
    TypographySuggestionsBaseContentView* view, int animation,
    std::function<void(TypographySuggestionsBaseContentView*)> completion)
{
    const QRect bounds = rect();
    // Guarded because the old step can be deleted during the slide.
    QPointer<TypographySuggestionsBaseContentView> leaving = m_frontView;
    if (animation == NoAnimation || !leaving) {
        if (leaving) {
            leaving->willBeRemoved();
            leaving->hide();
            leaving->didRemove();
        }
        m_frontView = view;
        view->setParent(this);
        view->willBecomeVisible();
        view->setGeometry(bounds);
        view->show();
        view->didBecomeVisible();
        if (completion && leaving)
            completion(leaving);
        return;
    }
    leaving->willBeRemoved();
    // Changed before the slide starts, so frontView() names the arriving step for the whole
    // animation.
    m_frontView = view;
    view->setParent(this);
    const int shift = bounds.width();
    // At a width of 600, a step from the right starts at x 600 while the old one heads for -600;
    // from the left the signs swap.
    view->setGeometry(bounds.translated(animation == FromRight ? shift : -shift, 0));
    // Called before show() so that the arrow buttons are already transparent in the first frame.
    view->willBecomeVisible();
    view->show();
    view->raise();
    // The slides run whatever the interface-animation preference says.
    auto* group = new QParallelAnimationGroup(this);
    // No start value is set, so the slide begins from wherever the step is at that moment.
    auto* out = new QPropertyAnimation(leaving.data(), "geometry", group);
    out->setDuration(400);
    out->setEndValue(bounds.translated(animation == FromRight ? -shift : shift, 0));
    auto* in = new QPropertyAnimation(view, "geometry", group);
    in->setDuration(400);
    in->setEndValue(bounds);
    group->addAnimation(out);
    group->addAnimation(in);
    // A count rather than a flag, because pushing does not check for a running slide. With two
    // running, the end of the first leaves 1 and the view still counts as animating.
    ++m_animating;
    QPointer<TypographySuggestionsBaseContentView> arriving(view);
    QPointer<TypographySuggestionsMainView> self(this);
    connect(group, &QParallelAnimationGroup::finished, this, [self, arriving, leaving, completion, group] {
        group->deleteLater();
        if (!self)
            return;
        // Lowered before the hooks below, so that with no other slide running a step can navigate
        // from didBecomeVisible().
        --self->m_animating;
        if (arriving) {
            arriving->didBecomeVisible();
            // Read again instead of using the captured bounds, since the view may have been
            // resized while resizeEvent() was holding back.
            const QRect b = self->rect();
            // Setting an unchanged geometry sends no resize event. Shrinking by a pixel on each
            // side and growing back, 500 to 498 to 500, makes the step lay itself out again.
            arriving->setGeometry(b.adjusted(1, 1, -1, -1));
            arriving->setGeometry(b);
        }
        if (leaving) {
            // Hidden but still a child of this view, ready to be shown again if it is in the
            // stack.
            leaving->hide();
            leaving->didRemove();
            if (completion)
                completion(leaving);
        }
    });
    group->start();
}

void TypographySuggestionsMainView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A slide puts the steps where they belong when it ends.
    if (m_frontView && m_animating == 0)
        m_frontView->setGeometry(rect());
}

void TypographySuggestionsMainView::handleSelectedResultForFurtherUse(const ECTypographyResultPtr& result)
{
    if (m_delegate && result)
        m_delegate->resultHasBeenSelectedForFurtherUse(result, this);
}

// Safe to repeat, as the second call finds no front step and an empty stack. The delegate is
// cleared last, so it is still reachable while the steps tear down.
void TypographySuggestionsMainView::teardown()
{
    m_input = nullptr;
    if (m_frontView) {
        m_frontView->teardown();
        m_frontView->deleteLater();
        m_frontView = nullptr;
    }
    for (TypographySuggestionsBaseContentView* view : std::as_const(m_previousFrontViews)) {
        view->teardown();
        view->deleteLater();
    }
    m_previousFrontViews.clear();
    m_delegate = nullptr;
}

// --- Base step

TypographySuggestionsBaseContentView::TypographySuggestionsBaseContentView(TypographySuggestionsMainView* mainView,
                                                                           const QVariantMap&)
    : QWidget(mainView)
    , m_mainView(mainView)
{
    // Only a working size for loading the interface; orderInFrontView() replaces it with the
    // bounds of the main view.
    resize(500, 500);
}

TypographySuggestionsBaseContentView::~TypographySuggestionsBaseContentView() = default;

// Construction and loading are separate because loading calls virtual methods such as
// interfaceName() and hasNextButton(), which would not reach the subclass from the base
// constructor. Returns null for an empty name or when the registry gives nothing.
TypographySuggestionsBaseContentView* TypographySuggestionsBaseContentView::create(
    const QString& className, TypographySuggestionsMainView* mainView, const QVariantMap& information)
{
    if (className.isEmpty())
        return nullptr;
    TypographySuggestionsBaseContentView* view = Registry::instance().create(className, mainView, information);
    if (view)
        view->loadInterface();
    return view;
}

void TypographySuggestionsBaseContentView::loadInterface()
{
    const QString name = interfaceName();
    QWidget* top = InterfaceLibrary::shared().load(name, this, QStringLiteral("NIB NOT FOUND: %1"), { name });
    interfaceDidLoad();
    if (top) {
        // A step may have chosen its own content view in interfaceDidLoad(); the loaded top widget
        // is only the fallback.
        if (!m_contentView)
            m_contentView = top;
        m_contentView->setParent(this);
        // Changing the parent can hide a widget, so it is shown explicitly, then lowered to keep
        // it beneath the arrow buttons built earlier.
        m_contentView->show();
        m_contentView->lower();
    }
    alignSubViews();
}

// Overrides have to call this one, or the step gets no arrow buttons.
void TypographySuggestionsBaseContentView::interfaceDidLoad() { buildBackNextButtons(); }

void TypographySuggestionsBaseContentView::buildBackNextButtons()
{
    const QColor color = palette().color(QPalette::WindowText);
    auto make = [&](const QString& image, bool next) {
        auto* button = new QToolButton(this);
        button->setObjectName(next ? QStringLiteral("nextButton") : QStringLiteral("backButton"));
        button->setAutoRaise(true);
        // A click on an arrow must not take keyboard focus from the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(buttonIcon(image, color, QSize(32, 96)));
        button->setIconSize(QSize(32, 96));
        button->resize(32, 96);
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        // fadeButtons() looks for this effect and skips a button without it. The button owns the
        // effect.
        button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
        connect(button, &QToolButton::clicked, this, [this, next] {
            if (next)
                goNext();
            else
                goBack();
        });
        return button;
    };
    // Without a button the pointer stays null, which the fading and aligning code allows for.
    if (hasNextButton())
        m_nextButton = make(QStringLiteral("TypographySuggestionsNextButton"), true);
    if (hasBackButton())
        m_backButton = make(QStringLiteral("TypographySuggestionsBackButton"), false);
}

void TypographySuggestionsBaseContentView::fadeButtons(double to, bool animated)
{
    for (QToolButton* button : { m_nextButton, m_backButton }) {
        if (!button)
            continue;
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
        if (!effect)
            continue;
        if (!animated) {
            effect->setOpacity(to);
            continue;
        }
        // Starts from the current opacity, as no start value is given. The button is the parent,
        // so a fade still running goes away with it.
        auto* fade = new QPropertyAnimation(effect, "opacity", button);
        fade->setDuration(400);
        fade->setEndValue(to);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// Together with didBecomeVisible() this keeps the arrows invisible during the slide and fades them
// in afterwards.
void TypographySuggestionsBaseContentView::willBecomeVisible() { fadeButtons(0, false); }

void TypographySuggestionsBaseContentView::didBecomeVisible() { fadeButtons(1, true); }

// Returns true only if a new step was pushed. Without the check for a running slide, a second
// click within the 400 ms would push another step.
bool TypographySuggestionsBaseContentView::goNext()
{
    if (!m_mainView || m_mainView->isAnimating())
        return false;
    const QString next = nextContentViewClassForContentView(this, {});
    if (next.isEmpty())
        return false;
    // informationForNextFrontView() is asked twice per move, once while choosing the class and
    // once here, so overrides should give the same answer and have no side effects.
    TypographySuggestionsBaseContentView* view = create(next, m_mainView, informationForNextFrontView());
    if (!view)
        return false;
    m_mainView->pushNewFrontView(view);
    return true;
}

bool TypographySuggestionsBaseContentView::goBack()
{
    if (!m_mainView || m_mainView->isAnimating())
        return false;
    return m_mainView->popFrontView();
}

// Cuts 80 pixels off each side that has spacing. In a step 500 wide with both, the width drops to
// 420, then setLeft() moves the left edge to 80 and keeps the right one, leaving 340.
QRect TypographySuggestionsBaseContentView::rectForContent() const
{
    QRect r = rect();
    if (hasSpacingOnRight())
        r.setWidth(r.width() - 80);
    if (hasSpacingOnLeft())
        r.setLeft(r.left() + 80);
    return r;
}

void TypographySuggestionsBaseContentView::alignSubViews()
{
    if (m_contentView)
        m_contentView->setGeometry(rectForContent());
    alignBackNextButtons();
}

// Centres the arrows vertically, 24 pixels from the edges. At 500 by 500 both sit at y 202, the
// back button at x 24 and the next button at x 444, within the 80 pixel margins.
void TypographySuggestionsBaseContentView::alignBackNextButtons()
{
    const QRect b = rect();
    if (m_backButton)
        m_backButton->move(24, qRound(b.y() + (b.height() - m_backButton->height()) / 2.0));
    if (m_nextButton)
        m_nextButton->move(b.width() - 24 - m_nextButton->width(),
                           qRound(b.y() + (b.height() - m_nextButton->height()) / 2.0));
}

void TypographySuggestionsBaseContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    alignSubViews();
}

void TypographySuggestionsBaseContentView::teardown()
{
    if (m_tornDown)
        return;
    // Set first, so a repeated call returns at once.
    m_tornDown = true;
    if (m_contentView)
        m_contentView->deleteLater();
    m_contentView = nullptr;
    delete m_nextButton;
    delete m_backButton;
    // Cleared because deletion of the step itself is usually deferred and a resize in between
    // still runs alignBackNextButtons().
    m_nextButton = nullptr;
    m_backButton = nullptr;
}

// The order of this list is the order of the flow. Each entry must match the class name in the
// meta-object, which is how a step finds its own place.
QStringList TypographySuggestionsBaseContentView::allOrderedContentViewClasses()
{
    return { QStringLiteral("TypographySuggestionsNameContentView"),
             QStringLiteral("TypographySuggestionsTaglineContentView"),
             QStringLiteral("TypographySuggestionsSuggestionsContentView"),
             QStringLiteral("TypographySuggestionsTextSubstitutionsContentView"),
             QStringLiteral("TypographySuggestionsFilterSuggestionsContentView") };
}

QString TypographySuggestionsBaseContentView::nextContentViewClassForContentView(
    const TypographySuggestionsBaseContentView* view, const ECTypographyResultPtr&)
{
    registerContentViewClasses();
    const QStringList classes = allOrderedContentViewClasses();
    if (!view)
        return classes.first();
    const qsizetype index = classes.indexOf(QString::fromLatin1(view->metaObject()->className()));
    // A step whose class is not in the list has no successor, so the flow ends there.
    if (index < 0)
        return {};
    const QVariantMap information = view->informationForNextFrontView();
    // Takes the first later class that may show. From the name step, a refused tagline step leads
    // on to the suggestions step; if all refuse, the result is empty.
    for (qsizetype i = index + 1; i < classes.size(); ++i) {
        // value() gives an empty function for a class without an entry and, unlike the index
        // operator, adds nothing to the table.
        const CanShow canShow = canShowFunctions().value(classes.at(i));
        if (!canShow || canShow(view->mainView(), information))
            return classes.at(i);
    }
    return {};
}

QHash<QString, TypographySuggestionsBaseContentView::CanShow>& TypographySuggestionsBaseContentView::canShowFunctions()
{
    // Created on first use, so entries can be added at any point of startup without depending on
    // initialisation order. Returned by reference for callers to fill.
    static QHash<QString, CanShow> functions;
    return functions;
}
