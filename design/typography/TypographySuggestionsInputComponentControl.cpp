// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/typography/TypographySuggestionsInputComponentControl.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/Beep.h"
#include "platform/toolkit/WindowState.h"

#include <QApplication>
#include <QClipboard>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

int generalTint() { return ECAppearanceHelper::sharedAppearanceHelper()->generalTint(); }

// Uses the SVG as a stencil. SourceIn replaces the colour of what was drawn and keeps its alpha,
// so the icon takes the given colour whatever the file's own colours are. An SVG that fails to
// load leaves the image transparent, and the fill then adds nothing: the icon is blank.
QIcon templateIcon(const QString& name, const QColor& color)
{
    QSvgRenderer renderer(QStringLiteral(":/images/%1.svg").arg(name));
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (renderer.isValid())
        renderer.render(&painter, QRectF(0, 0, 48, 48));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// --- Letter layer

TypographySuggestionsInputComponentControlLetterLayer::TypographySuggestionsInputComponentControlLetterLayer(
    const ECTypographyInputLetterPtr& letter, bool animateOrderIn, QObject* parent)
    : QObject(parent)
    , m_letter(letter)
{
    // Without the animation m_orderIn stays unset, and orderInProgress() then reports 1, which
    // paints the letter settled from the first frame.
    if (!animateOrderIn)
        return;
    m_orderIn = new QVariantAnimation(this);
    m_orderIn->setStartValue(0.0);
    m_orderIn->setEndValue(1.0);
    m_orderIn->setDuration(600);
    // The parent doubles as the widget to repaint. A parent that is no widget gives null here, and
    // the animation then runs without asking for repaints.
    auto* control = qobject_cast<QWidget*>(parent);
    connect(m_orderIn, &QVariantAnimation::valueChanged, this, [control] {
        if (control)
            control->update();
    });
    m_orderIn->start();
}

double TypographySuggestionsInputComponentControlLetterLayer::orderInProgress() const
{
    // A finished animation is no longer running, so it also yields 1. paint() therefore needs no
    // separate flag for letters that have arrived.
    return m_orderIn && m_orderIn->state() == QAbstractAnimation::Running ? m_orderIn->currentValue().toDouble() : 1.0;
}

void TypographySuggestionsInputComponentControlLetterLayer::paint(QPainter* painter, bool windowActive) const
{
    // A frame gets empty when the control is too narrow for its letters; nothing is drawn then.
    if (!m_letter || m_frame.isEmpty())
        return;
    const double w = m_frame.width();
    const double h = m_frame.height();
    const double t = orderInProgress();
    painter->save();
    painter->translate(m_frame.topLeft());
    if (t < 1.0) {
        // Opacity rises linearly while the letter grows out of its base: squashed flat, then a
        // little too tall, then settled.
        painter->setOpacity(t);
        // The two stretches meet at 0.6, where the width is full and the height 1.2. For example,
        // t = 0.2 eases to 0.36, giving sx 0.8 and sy 0.72; t = 0.5 eases to 0.75, giving sx 1 and
        // sy 1.125.
        const double eased = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
        double sx, sy;
        if (eased < 0.6) {
            const double k = eased / 0.6;
            sx = 0.5 + 0.5 * k;
            sy = 1.2 * k;
        } else {
            const double k = (eased - 0.6) / 0.4;
            sx = 1.0;
            sy = 1.2 - 0.2 * k;
        }
        // Moves the origin to the middle of the bottom edge before scaling and back afterwards, so
        // the base line of the letter stays put while it grows upwards.
        painter->translate(w / 2, h);
        painter->scale(sx, sy);
        painter->translate(-w / 2, -h);
    }
    const double alpha = generalTint() == 1 ? 1.0 : 0.5;
    const double marker = 0.05 * h;
    QColor markerColor;
    if (m_letter->isTextLetter()) {
        QFont font = QApplication::font();
        // A pixel size of 0 is not valid for QFont, so very small letters are held at 1.
        font.setPixelSize(std::max(1, int(0.75 * h)));
        painter->setFont(font);
        QColor ink = ECAppearanceHelper::sharedAppearanceHelper()->opaqueLabelColor();
        if (!windowActive)
            ink.setAlphaF(ink.alphaF() * 0.6);
        // A soft shadow under the glyph, as the layer's shadow draws it.
        QColor shadow(0, 0, 0, int(255 * (generalTint() == 1 ? 0.6 : 0.15) * 0.5));
        // The shadow goes first, one pixel right and down, so that the ink covers most of it. Its
        // alpha comes to 76 of 255 for tint 1 and 19 for other tints.
        painter->setPen(shadow);
        painter->drawText(QRectF(1, 1, w, h), Qt::AlignHCenter | Qt::AlignVCenter, m_letter->letter());
        painter->setPen(ink);
        painter->drawText(QRectF(0, 0, w, h), Qt::AlignHCenter | Qt::AlignVCenter, m_letter->letter());
        markerColor = QColor(128, 128, 128);
        markerColor.setAlphaF(alpha);
    } else {
        // A letter that is not text gets no glyph. Its marker alone shows the place, in a bluish
        // tone at half the alpha.
        markerColor = QColor::fromRgbF(0.5, 0.5, 0.8);
        markerColor.setAlphaF(0.5 * alpha);
    }
    // The bar and two end ticks form a shallow bracket under the letter. With h = 100 the marker
    // is 5, so the bar covers 95 to 100 and the ticks 90 to 95. The inset of 2 on each side keeps
    // the brackets of neighbours 4 pixels apart.
    painter->fillRect(QRectF(2, h - marker, w - 4, marker), markerColor);
    painter->fillRect(QRectF(2, h - 2 * marker, marker, marker), markerColor);
    painter->fillRect(QRectF(w - 2 - marker, h - 2 * marker, marker, marker), markerColor);
    painter->restore();
}

// --- Insert point layer

TypographySuggestionsInputComponentControlInsertPointLayer::TypographySuggestionsInputComponentControlInsertPointLayer(
    QObject* parent)
    : QObject(parent)
{
    // The blink is set up here but not started: updateAnimation() decides that once the selection
    // and window state are known. Its value is read in opacity(), and each change merely requests
    // a repaint.
    m_blink = new QVariantAnimation(this);
    m_blink->setStartValue(0.0);
    m_blink->setEndValue(1.0);
    m_blink->setDuration(1000);
    m_blink->setLoopCount(-1);
    auto* control = qobject_cast<QWidget*>(parent);
    connect(m_blink, &QVariantAnimation::valueChanged, this, [control] {
        if (control)
            control->update();
    });
}

void TypographySuggestionsInputComponentControlInsertPointLayer::updateAnimation()
{
    // Just a plain caret in an active window blinks. Stopping the animation makes opacity() return
    // 1, so a selection or an inactive caret is steady. A running blink is left alone, so repeated
    // layouts do not disturb its rhythm.
    const bool blinks = !m_isRangeSelection && m_windowIsActive;
    if (blinks && m_blink->state() != QAbstractAnimation::Running)
        m_blink->start();
    else if (!blinks)
        m_blink->stop();
}

double TypographySuggestionsInputComponentControlInsertPointLayer::opacity() const
{
    if (m_blink->state() != QAbstractAnimation::Running)
        return 1.0;
    // 0 → 1 in the first fifth, then easing back out to 0.
    const double t = m_blink->currentValue().toDouble();
    // For example, t = 0.1 gives 0.5 on the way up, and t = 0.6 is halfway through the fall, where
    // the easing has reached 0.75 and the opacity is 0.25.
    if (t < 0.2)
        return t / 0.2;
    return 1.0 - QEasingCurve(QEasingCurve::OutQuad).valueForProgress((t - 0.2) / 0.8);
}

QColor TypographySuggestionsInputComponentControlInsertPointLayer::color() const
{
    QColor color = ECAppearanceHelper::sharedAppearanceHelper()->lineArtworkColor();
    // The window state is tested first, so a range selection in an inactive window gets 0.1 and
    // not 0.3.
    if (!m_windowIsActive)
        color.setAlphaF(0.1);
    else if (m_isRangeSelection)
        color.setAlphaF(0.3);
    return color;
}

void TypographySuggestionsInputComponentControlInsertPointLayer::paint(QPainter* painter) const
{
    if (m_frame.isEmpty())
        return;
    painter->save();
    painter->setOpacity(opacity());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color());
    painter->drawRoundedRect(QRectF(m_frame), 1, 1);
    painter->restore();
}

// --- Control

TypographySuggestionsInputComponentControl::TypographySuggestionsInputComponentControl(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt sends composed text to inputMethodEvent() only when this attribute is set.
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    m_removeButton = new QToolButton(this);
    m_removeButton->setObjectName(QStringLiteral("removeEverythingButton"));
    m_removeButton->setAutoRaise(true);
    // If the button took the focus on a click, the control would lose it, and updateButtons()
    // hides the button when the control has no focus.
    m_removeButton->setFocusPolicy(Qt::NoFocus);
    m_removeButton->setCursor(Qt::ArrowCursor);
    m_removeButton->setIcon(
        templateIcon(QStringLiteral("TypographySuggestionsRemoveButton"), palette().color(QPalette::WindowText)));
    m_removeButton->setIconSize(QSize(16, 16));
    m_removeButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    auto* opacity = new QGraphicsOpacityEffect(m_removeButton);
    opacity->setOpacity(0.3);
    m_removeButton->setGraphicsEffect(opacity);
    connect(m_removeButton, &QToolButton::clicked, this, [this] { removeAllLetters(); });
    m_removeButton->hide();
    // Letters, caret and base line take their shadows and colours from the general tint.
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr, [this](const Notification&) { update(); },
        this);
}

TypographySuggestionsInputComponentControl::~TypographySuggestionsInputComponentControl() { teardown(); }

// Runs from the destructor and may have been called before, so it has to bear a second call:
// pointers are nulled and the list emptied after deletion. With m_component null, the editing
// methods return early or treat the field as empty.
void TypographySuggestionsInputComponentControl::teardown()
{
    m_tintObservation.release();
    m_delegate = nullptr;
    disconnect(m_componentConnection);
    m_component = nullptr;
    qDeleteAll(m_layers);
    m_layers.clear();
    delete m_insertPoint;
    m_insertPoint = nullptr;
}

// The control watches the component but does not delete it. The old connection goes first, or
// changes in the former component would still refresh this control. Null is allowed and leaves an
// empty field.
void TypographySuggestionsInputComponentControl::setInputComponent(Component* component)
{
    disconnect(m_componentConnection);
    m_component = component;
    if (component)
        m_componentConnection = connect(component, &Component::lettersChanged, this,
                                        &TypographySuggestionsInputComponentControl::lettersChanged);
    // Letters that a new component already holds appear at once; just those added after the first
    // update animate in.
    m_hasBeenUpdatedBefore = false;
    lettersChanged();
}

void TypographySuggestionsInputComponentControl::lettersChanged()
{
    // The layers are brought in line first and the button follows, since its visibility depends on
    // whether letters remain and not on the layers.
    updateLayerLetters();
    updateButtons();
    layoutButtons();
}

void TypographySuggestionsInputComponentControl::setPlaceholderStringIfNoCharactersArePresent(
    const QString& placeholder)
{
    m_placeholder = placeholder;
    update();
}

bool TypographySuggestionsInputComponentControl::hasFocusForEditing() const { return hasFocus(); }

void TypographySuggestionsInputComponentControl::setInsertPoint(qint64 location, qint64 length)
{
    // The location is stored as given. Layout limits it to the number of letters for drawing, and
    // insertText() does so again before it edits; a negative length becomes 0.
    m_location = location;
    m_length = std::max<qint64>(0, length);
    updateLayerLetters();
}

// Brings the layers in line with the component's letters and reuses the layer of each letter that
// is still there, so its running animation goes on. If B is put between A and C, the layers of A
// and C are kept and just B gets a new one.
void TypographySuggestionsInputComponentControl::updateLayerLetters()
{
    const qsizetype before = m_layers.size();
    QList<TypographySuggestionsInputComponentControlLetterLayer*> ordered;
    const QList<ECTypographyInputLetterPtr> letters
        = m_component ? m_component->letters() : QList<ECTypographyInputLetterPtr>();
    for (const ECTypographyInputLetterPtr& letter : letters) {
        TypographySuggestionsInputComponentControlLetterLayer* layer = nullptr;
        for (auto* candidate : std::as_const(m_layers))
            if (candidate->letter() == letter)
                layer = candidate;
        if (!layer)
            layer = new TypographySuggestionsInputComponentControlLetterLayer(letter, m_hasBeenUpdatedBefore, this);
        // Taking a matched layer out leaves in m_layers those whose letters are gone, which are
        // deleted after the loop. It also means that a letter listed twice gets two layers.
        m_layers.removeAll(layer);
        ordered << layer;
    }
    qDeleteAll(m_layers);
    m_layers = ordered;
    // m_location is an optional, so this asks whether a position was set at all; position 0
    // counts. Without the focus the caret object is deleted, while the position itself is kept for
    // the next time.
    if (hasFocusForEditing() && m_location) {
        if (!m_insertPoint)
            m_insertPoint = new TypographySuggestionsInputComponentControlInsertPointLayer(this);
    } else if (m_insertPoint) {
        delete m_insertPoint;
        m_insertPoint = nullptr;
    }
    layoutLayerLetters();
    Q_UNUSED(before);
    update();
    m_hasBeenUpdatedBefore = true;
}

// Letters share the width less 100, but are at most 0.7 of the height wide. With W = 600 and H =
// 100, ten letters get 50 each, height 62, starting at x 50; four could have 125 but are held at
// 70, height 87, starting at 160. An empty field has width 0 and uses 0.875 of H as the caret
// height, the same as letters at full size.
void TypographySuggestionsInputComponentControl::layoutLayerLetters()
{
    const int W = width();
    const int H = height();
    const int n = int(m_layers.size());
    const int fit = n > 0 ? int((W - 100) / n) : 0;
    const int w = 0.7 * H >= fit ? fit : int(0.7 * H);
    const int h = w > 0 ? int(1.25 * w) : int(0.875 * H);
    const int startX = int((W - n * w) / 2);
    int x = startX;
    for (auto* layer : std::as_const(m_layers)) {
        layer->setFrame(QRect(x, H - 8 - h, w, h));
        x += w;
    }
    if (m_insertPoint && m_location) {
        // The component can have shrunk since the position was set, so the caret is drawn no
        // further than after the last letter.
        const qint64 location = std::min<qint64>(*m_location, n);
        // The extra 4 pixels, 2 on each side, give a plain caret its thickness and centre it on
        // the boundary between letters. With startX and w both 50, location 2 and length 3 give x
        // 148 and width 154.
        QRect caret(int(startX + location * w - 2), H - 8 - h, int(m_length * w + 4), h);
        // In an empty field the caret stands above the placeholder, not through it.
        if (n == 0 && !m_placeholder.isEmpty())
            caret.setBottom(std::max(caret.top(), H - 32));
        m_insertPoint->setFrame(caret);
        m_insertPoint->setIsRangeSelection(m_length != 0);
        m_insertPoint->setWindowIsActive(windowIsInActiveState(this));
        m_insertPoint->updateAnimation();
    }
    // Kept for setInsertPointFromPoints(), which turns mouse positions back into letter positions
    // with the same numbers.
    m_letterXStart = startX;
    m_letterWidth = w;
    m_letterHeight = h;
}

void TypographySuggestionsInputComponentControl::updateButtons()
{
    m_removeButton->setVisible(m_component && m_component->hasAnyLetters() && hasFocusForEditing());
}

void TypographySuggestionsInputComponentControl::layoutButtons()
{
    m_removeButton->setGeometry(width() - 40, height() / 2 - 8, 24, 24);
}

void TypographySuggestionsInputComponentControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLayerLetters();
    layoutButtons();
}

// --- Editing

void TypographySuggestionsInputComponentControl::removeMarkedLetters()
{
    // Composed text lives in the component as real letters, so ending or replacing a composition
    // means taking them out again. The caret stands behind them, so it moves back by their number:
    // a range at 2 of length 3 with the caret at 5 leaves it at 2.
    if (!m_hasMarkedRange || !m_component)
        return;
    m_hasMarkedRange = false;
    m_component->removeLettersInRange(int(m_markedLocation), int(m_markedLength));
    if (m_location)
        m_location = std::max<qint64>(0, *m_location - m_markedLength);
    m_markedLength = 0;
}

void TypographySuggestionsInputComponentControl::removeSelection()
{
    // m_location is the start of the selection, so it is already right for the caret once the
    // letters are gone. The layers are not refreshed here; callers do that when their edit is
    // complete.
    if (!m_component || !m_location || m_length == 0)
        return;
    m_component->removeLettersInRange(int(*m_location), int(m_length));
    m_length = 0;
}

void TypographySuggestionsInputComponentControl::insertText(const QString& text, qint64 replacementStart,
                                                            qint64 replacementLength)
{
    if (!m_component)
        return;
    // The composition goes first; otherwise the final text would be added beside its own
    // provisional letters.
    removeMarkedLetters();
    if (!m_location)
        m_location = m_component->count();
    if (replacementStart >= 0 && replacementLength > 0) {
        // The caret must follow when letters before it vanish. With a range at 3 of length 2, a
        // caret at 5 moves to 3; one at 4, inside the range, is stopped at 3 and not carried on to
        // 2.
        m_component->removeLettersInRange(int(replacementStart), int(replacementLength));
        if (*m_location >= replacementStart)
            m_location = std::max<qint64>(replacementStart, *m_location - replacementLength);
    }
    const qint64 count = m_component->count();
    // A caret past the end is pulled back and has nothing to select. Otherwise the length is cut
    // to the letters that exist, and the new text replaces that selection.
    if (*m_location > count) {
        m_location = count;
        m_length = 0;
    } else {
        m_length = std::min(m_length, count - *m_location);
        removeSelection();
    }
    for (const ECTypographyInputLetterPtr& letter : Component::lettersForString(text)) {
        // The limit is checked for each letter, so a long text is inserted as far as it fits and
        // the rest is dropped with a single beep.
        if (m_component->count() >= Component::maximumNumberOfLetters) {
            beep();
            break;
        }
        m_component->addLetter(letter, int(*m_location));
        // Advancing the caret after each letter keeps the text in reading order and ends with the
        // caret behind it.
        m_location = *m_location + 1;
    }
    updateLayerLetters();
}

// Each call replaces the whole composition: the old marked letters are removed and the new ones
// recorded as one continuous run from start, for removeMarkedLetters() to find.
void TypographySuggestionsInputComponentControl::setMarkedText(const QString& text)
{
    if (!m_component)
        return;
    removeMarkedLetters();
    if (!m_location)
        m_location = m_component->count();
    const qint64 count = m_component->count();
    if (*m_location > count) {
        m_location = count;
        m_length = 0;
    } else {
        m_length = std::min(m_length, count - *m_location);
    }
    const qint64 start = *m_location;
    qint64 added = 0;
    for (const ECTypographyInputLetterPtr& letter : Component::lettersForString(text)) {
        // Separators stay out of provisional text; insertText() has no such test and adds them on
        // commit.
        if (letter->isSeparator())
            continue;
        // Composed text counts against the cap like typed text.
        if (m_component->count() >= Component::maximumNumberOfLetters) {
            beep();
            break;
        }
        m_component->addLetter(letter, int(*m_location));
        m_location = *m_location + 1;
        ++added;
    }
    // No range is recorded when nothing was added, for example at the letter limit, so there is
    // nothing to remove later.
    if (added > 0) {
        m_hasMarkedRange = true;
        m_markedLocation = start;
        m_markedLength = added;
    }
    updateLayerLetters();
}

void TypographySuggestionsInputComponentControl::deleteBackward()
{
    if (!m_component || !m_component->hasAnyLetters())
        return;
    if (!m_location)
        m_location = m_component->count();
    if (m_length > 0) {
        removeSelection();
    } else if (*m_location > 0) {
        // The position is limited before stepping back: with 5 letters and a stale caret at 7 this
        // gives 4, the index of the last letter.
        m_location = std::min<qint64>(*m_location, m_component->count()) - 1;
        m_component->removeLettersInRange(int(*m_location), 1);
    }
    updateLayerLetters();
}

void TypographySuggestionsInputComponentControl::deleteForward()
{
    if (!m_component || !m_component->hasAnyLetters())
        return;
    if (!m_location)
        m_location = m_component->count();
    if (m_length > 0)
        removeSelection();
    else if (*m_location < m_component->count())
        m_component->removeLettersInRange(int(*m_location), 1);
    updateLayerLetters();
}

// The result tells cut() whether something reached the clipboard. An empty string counts as
// failure, so cut() then leaves the letters in place.
bool TypographySuggestionsInputComponentControl::copySelectionToClipboard()
{
    const QString text = m_component && m_location && m_length > 0
        ? m_component->stringOfTextLetterCharactersInRange(int(*m_location), int(m_length))
        : QString();
    if (text.isEmpty()) {
        beep();
        return false;
    }
    QApplication::clipboard()->setText(text);
    return true;
}

void TypographySuggestionsInputComponentControl::copy(QObject*) { copySelectionToClipboard(); }

void TypographySuggestionsInputComponentControl::cut(QObject*)
{
    if (!copySelectionToClipboard())
        return;
    removeSelection();
    updateLayerLetters();
}

void TypographySuggestionsInputComponentControl::paste(QObject*)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText() || data->text().isEmpty())
        return;
    // Going through insertText() makes pasted text replace the selection and obey the letter
    // limit.
    insertText(data->text());
}

void TypographySuggestionsInputComponentControl::selectAll(QObject*)
{
    if (!m_component || !m_component->hasAnyLetters()) {
        beep();
        return;
    }
    setInsertPoint(0, m_component->count());
}

void TypographySuggestionsInputComponentControl::removeAllLetters(QObject*)
{
    if (m_component)
        m_component->removeAllLetters();
    // The position becomes 0 and is not cleared, so the caret still shows while the control has
    // the focus. The marked range is dropped too, or the next insertion would try to remove
    // letters that are gone.
    m_location = 0;
    m_length = 0;
    m_hasMarkedRange = false;
    updateLayerLetters();
}

// Tells input methods where the text is. A range gives the union of its letter frames; a plain
// caret gives a small box at the top right of the letter before it, so location 2 uses the letter
// at index 1. Positions outside the inner boundaries use the last letter, and an empty field gives
// a null rectangle.
QRect TypographySuggestionsInputComponentControl::firstRectForCharacterRange(qint64 location, qint64 length) const
{
    const qint64 n = m_layers.size();
    if (n == 0)
        return {};
    if (length > 0) {
        QRect rect;
        for (qint64 i = std::max<qint64>(0, location); i < std::min(n, location + length); ++i)
            rect = rect.united(m_layers.at(i)->frame());
        return rect;
    }
    const QRect frame = (location > 0 && location < n) ? m_layers.at(location - 1)->frame() : m_layers.last()->frame();
    return QRect(frame.x() + frame.width() - 10, frame.y(), 10, 10);
}

// --- Keys and mouse

void TypographySuggestionsInputComponentControl::moveFocusTo(bool forward)
{
    // An explicit next view wins; the delegate is asked just when there is none.
    if (forward) {
        if (m_nextView)
            m_nextView->setFocus(Qt::TabFocusReason);
        else if (m_delegate)
            m_delegate->typographySuggestionsInputComponentControlWantedToSelectNextFirstResponderButNonePresent(this);
    } else if (m_previousView) {
        m_previousView->setFocus(Qt::BacktabFocusReason);
    }
}

bool TypographySuggestionsInputComponentControl::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Ahead of Qt's own focus chain, which would take Tab elsewhere.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift with Tab counts as backwards, whether it arrives as Backtab or as Tab with the
            // modifier. The key is consumed even if no view takes the focus.
            moveFocusTo(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (auto standard : { QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll })
            if (key->matches(standard)) {
                // Accepting the override makes Qt deliver the key as a normal press to this
                // control, where keyPressEvent() handles it, and not to a menu shortcut with the
                // same keys.
                event->accept();
                return true;
            }
    } else if (isWindowActiveStateChange(event)) {
        // Letter ink and caret both depend on the window being active, so the layers are
        // refreshed; the event still goes on to QWidget.
        updateLayerLetters();
    }
    return QWidget::event(event);
}

void TypographySuggestionsInputComponentControl::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::Cut))
        return cut();
    if (event->matches(QKeySequence::Paste))
        return paste();
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveFocusTo(!shift);
        return;
    case Qt::Key_Left:
        if (m_location) {
            // A selection collapses before the caret moves. For one at 2 of length 3, Left leaves
            // the caret at 2, the start, and Right puts it at 5, the end.
            if (m_length > 0)
                m_length = 0;
            else if (*m_location > 0)
                m_location = *m_location - 1;
        }
        updateLayerLetters();
        return;
    case Qt::Key_Right:
        if (m_location) {
            if (m_length > 0) {
                m_location = *m_location + m_length;
                m_length = 0;
            } else {
                m_location = *m_location + 1;
            }
            m_location = std::min<qint64>(*m_location, m_layers.size());
        }
        updateLayerLetters();
        return;
    case Qt::Key_Backspace:
        return deleteBackward();
    case Qt::Key_Delete:
        return deleteForward();
    case Qt::Key_Escape:
        // Ignoring the key lets it travel on to the parent widget.
        event->ignore();
        return;
    default:
        break;
    }
    // Keys held with Control, Alt or Meta are not typed, and a first character that cannot be
    // printed is turned away, so control codes never become letters here.
    const QString text = event->text();
    if (!text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && text.at(0).isPrint()) {
        insertText(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Each point goes to the nearest boundary between letters. With the letters starting at 50 and 50
// wide, x = 120 is 1.4 and gives 1, and x = 230 is 3.6 and gives 4: location 1, length 3. Sorting
// the two points makes a leftward drag select the same letters.
void TypographySuggestionsInputComponentControl::setInsertPointFromPoints(double a, double b)
{
    const qint64 count = m_layers.size();
    auto index = [&](double x) -> qint64 {
        // No letters means no width to divide by: the caret goes to the start.
        if (m_letterWidth <= 0)
            return 0;
        return std::clamp<qint64>(qRound(float((x - m_letterXStart) / m_letterWidth)), 0, count);
    };
    const qint64 start = index(std::min(a, b));
    const qint64 end = index(std::max(a, b));
    m_location = start;
    m_length = end - start;
    updateLayerLetters();
}

void TypographySuggestionsInputComponentControl::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // The press is the fixed end of a later drag. Passing it twice gives length 0, a plain caret.
    m_mouseDownPoint = event->position();
    setInsertPointFromPoints(m_mouseDownPoint.x(), m_mouseDownPoint.x());
}

void TypographySuggestionsInputComponentControl::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        setInsertPointFromPoints(m_mouseDownPoint.x(), event->position().x());
}

void TypographySuggestionsInputComponentControl::mouseReleaseEvent(QMouseEvent* event)
{
    // An existing selection is left as it is. This matters after a double click, whose second
    // release would otherwise undo the selection of the whole text.
    if (event->button() == Qt::LeftButton && m_length == 0)
        setInsertPointFromPoints(m_mouseDownPoint.x(), event->position().x());
}

void TypographySuggestionsInputComponentControl::mouseDoubleClickEvent(QMouseEvent*)
{
    setInsertPoint(0, m_component ? m_component->count() : 0);
}

void TypographySuggestionsInputComponentControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    QPointer<TypographySuggestionsInputComponentControl> self(this);
    // The refresh runs 100 ms later and then asks for the focus afresh, so leaving and returning
    // within that time ends in the right state. The control can be deleted meanwhile, hence the
    // guard.
    QTimer::singleShot(100, this, [self] {
        if (self)
            self->focusRefresh(true);
    });
}

void TypographySuggestionsInputComponentControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    QPointer<TypographySuggestionsInputComponentControl> self(this);
    QTimer::singleShot(100, this, [self] {
        if (self)
            self->focusRefresh(false);
    });
}

void TypographySuggestionsInputComponentControl::focusRefresh(bool gained)
{
    // The first focus puts the caret behind the last letter; later ones find the position kept.
    // The gained flag matters just here, as the calls below check the focus themselves.
    if (gained && !m_location)
        m_location = m_component ? m_component->count() : 0;
    updateLayerLetters();
    updateButtons();
    layoutButtons();
    update();
}

// --- Input methods

void TypographySuggestionsInputComponentControl::inputMethodEvent(QInputMethodEvent* event)
{
    const qint64 caret = m_location.value_or(m_component ? m_component->count() : 0);
    // One event can carry both a commit and new composed text. The commit comes first, because
    // insertText() removes the marked letters and would otherwise take the new composition with
    // it.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        // The replacement start is relative to the caret: caret 5 and start -2 give 3. A start
        // before the first letter becomes 0, and -1 tells insertText() that there is no range.
        const qint64 start
            = event->replacementLength() > 0 ? std::max<qint64>(0, caret + event->replacementStart()) : -1;
        // Called for an empty commit string too, when the input method just wants letters removed.
        insertText(event->commitString(), start, event->replacementLength());
    } else if (m_hasMarkedRange && event->preeditString().isEmpty()) {
        removeMarkedLetters();
        updateLayerLetters();
    }
    if (!event->preeditString().isEmpty())
        setMarkedText(event->preeditString());
    event->accept();
}

QVariant TypographySuggestionsInputComponentControl::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qint64 location = m_location.value_or(m_component ? m_component->count() : 0);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return firstRectForCharacterRange(location, m_length);
    case Qt::ImSurroundingText:
        return m_component ? m_component->stringOfTextLetterCharactersInRange(0, m_component->count()) : QString();
    case Qt::ImCursorPosition:
        // The cursor is the end of the selection and the anchor its start: location 2 and length 3
        // report 5 and 2. Without a selection both are equal.
        return qint64(location + m_length);
    case Qt::ImAnchorPosition:
        return location;
    case Qt::ImCurrentSelection:
        return m_component && m_length > 0
            ? m_component->stringOfTextLetterCharactersInRange(int(location), int(m_length))
            : QString();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// --- Drawing

void TypographySuggestionsInputComponentControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int W = width();
    const int H = height();
    const double s = devicePixelRatioF();
    const int tint = generalTint();

    // The base line with its faint shadow, fading out at both ends.
    const int y0 = int(H - 1) - 32;
    const double L = int(H - 1);
    // The band is composed in its own image because the fade below works on alpha; applied to the
    // widget directly it would also erase the background. With H = 100 it covers rows 67 to 99.
    QImage band(W, 33, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    {
        QPainter bp(&band);
        QLinearGradient shadow(0, (s == 2 ? L - 0.5 : L) - y0, 0, 0);
        shadow.setColorAt(0, QColor(0, 0, 0, int(255 * (tint == 1 ? 0.2 : 0.075))));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        bp.fillRect(QRectF(0, 0, W, 32), shadow);
        QColor line = QColor(255, 255, 255, int(255 * (tint == 1 ? 0.2 : 1.0)));
        // Tint 1 keeps the white line at alpha 51; other tints get a dark one.
        if (tint != 1)
            line = QColor(0, 0, 0, 40);
        bp.setPen(QPen(line, 1.0 / s));
        const double ly = L - y0 - 0.5 * s + (s == 2 ? 0.25 : 0);
        bp.drawLine(QPointF(0, ly), QPointF(W, ly));
        // DestinationIn multiplies what is in the band by the mask's alpha. At a width of 600 the
        // line is invisible up to 16, full from 48 to 552 and gone again at 584. The limits to 0
        // and 1 keep the stops valid in a narrow control.
        bp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        if (W > 0) {
            QLinearGradient mask(0, 0, W, 0);
            mask.setColorAt(0, Qt::transparent);
            mask.setColorAt(std::clamp(16.0 / W, 0.0, 1.0), Qt::transparent);
            mask.setColorAt(std::clamp(48.0 / W, 0.0, 1.0), Qt::black);
            mask.setColorAt(std::clamp((W - 48.0) / W, 0.0, 1.0), Qt::black);
            mask.setColorAt(std::clamp((W - 16.0) / W, 0.0, 1.0), Qt::transparent);
            mask.setColorAt(1, Qt::transparent);
            bp.fillRect(band.rect(), mask);
        }
    }
    painter.drawImage(QPoint(0, y0), band);

    // Painted before the letters, so that a selection lies behind them.
    if (m_insertPoint)
        m_insertPoint->paint(&painter);
    const bool active = windowIsInActiveState(const_cast<TypographySuggestionsInputComponentControl*>(this));
    for (auto* layer : std::as_const(m_layers))
        layer->paint(&painter, active);

    // Shown while the field is empty, also while it has the focus: each step focuses its
    // first field at once, so a placeholder hidden then was never seen (the tagline's).
    if (m_layers.isEmpty() && !m_placeholder.isEmpty()) {
        // The text occupies the strip from H - 28 to H - 12, which is why layoutLayerLetters()
        // ends the caret of an empty field at H - 32.
        QFont font = QApplication::font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(QRectF(16, H - 12 - 16, W - 32, 16), Qt::AlignHCenter | Qt::AlignVCenter, m_placeholder);
    }
}
