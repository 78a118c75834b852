// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BackgroundView.h"

#include "controls/BackgroundViewColorView.h"
#include "controls/BackgroundViewContentView.h"
#include "controls/BackgroundViewPatternColorView.h"
#include "controls/BackgroundViewWindowObserver.h"
#include "controls/VisualEffectView.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

// Gives a widget a background chosen by a mode number, using one child widget that shows a colour,
// a pattern or a visual effect. setBackgroundMode swaps that child and moves the content view into
// it, so views put there through addSubview lie above the background and survive a change of mode.
// The closing setBackgroundMode(0) creates the first child and gives the content view its parent.
// Tint changes, window changes and showing the view all end in principalBackgroundColorDidChange,
// which works out the brush again for the child in place.
BackgroundView::BackgroundView(QWidget* parent)
    : QWidget(parent)
{
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceDidChange(); }, this);
    m_contentView = new BackgroundViewContentView;
    m_contentView->setBackgroundView(this);
    m_contentView->setGeometry(rect());
    new BackgroundViewWindowObserver(
        this, [this] { internalWindowDidChangeMain(); }, this);
    setBackgroundMode(0);
}

BackgroundView::~BackgroundView()
{
    // The observer's callback uses this object, so it is released first.
    m_tintObservation.release();
    // The content view is destroyed later, by the QWidget destructor, so its link back is cut
    // while this object is still whole.
    if (m_contentView)
        m_contentView->setBackgroundView(nullptr);
}

QWidget* BackgroundView::viewForSubViews() const { return m_contentView; }

BackgroundViewColorView* BackgroundView::colorView() const { return m_colorView; }

BackgroundViewPatternColorView* BackgroundView::patternColorView() const { return m_patternColorView; }

VisualEffectView* BackgroundView::visualEffectView() const { return m_visualEffectView; }

QWidget* BackgroundView::backgroundChild() const
{
    if (m_visualEffectView)
        return m_visualEffectView;
    if (m_patternColorView)
        return m_patternColorView;
    return m_colorView;
}

// Views normally go into the content view. While setBackgroundMode runs, the flag is off and the
// new background becomes a direct child instead; otherwise it would land inside the content view
// it is about to hold. Reparenting hides a widget, hence the show.
void BackgroundView::addSubview(QWidget* view)
{
    if (!view)
        return;
    view->setParent(m_shouldRedirectAddSubView ? static_cast<QWidget*>(m_contentView) : this);
    view->show();
}

// Zero means that the mode has no material, and setBackgroundMode then chooses by brush.
int BackgroundView::materialForMode(int mode)
{
    switch (mode) {
    case 7:
        return 7;
    case 8:
        return 1;
    case 9:
        return 8;
    case 10:
        return 2;
    case 11:
        return 9;
    default:
        return 0;
    }
}

QBrush BackgroundView::checkerboardPattern()
{
    // Built on the first call and shared from then on, so an application object has to exist by
    // then.
    static const QPixmap tile = [] {
        const QString resource = QStringLiteral(":/images/GradientCheckerboardBackground.png");
        if (QFile::exists(resource)) {
            QPixmap image(resource);
            if (!image.isNull())
                return image;
        }
        // Drawn here when the resource is missing.
        QPixmap drawn(16, 16);
        drawn.fill(QColor(255, 255, 255));
        QPainter p(&drawn);
        // Two grey squares on the diagonal of a white 16 by 16 tile repeat as a checkerboard of
        // 8-pixel squares.
        p.fillRect(0, 0, 8, 8, QColor(204, 204, 204));
        p.fillRect(8, 8, 8, 8, QColor(204, 204, 204));
        return drawn;
    }();
    return QBrush(tile);
}

// The style of the brush matters as well as its colour: a texture leads setBackgroundMode to the
// pattern view. Mode 0 and the material modes 7 to 11 get an empty brush.
QBrush BackgroundView::principalBackgroundColorForMode(int mode, bool windowIsActive)
{
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    switch (mode) {
    case 1:
        return QBrush(Qt::white);
    case 2:
        return checkerboardPattern();
    case 3:
        return QBrush(appearance->opaqueBackgroundColor());
    case 4:
        return QBrush(appearance->opaqueBackgroundColorForControls(windowIsActive));
    case 5:
        return QBrush(appearance->opaqueBackgroundColorForControlsAlternate(windowIsActive));
    case 6: {
        QColor color = appearance->opaqueBackgroundColor();
        color.setAlphaF(0.75);
        return QBrush(color);
    }
    default:
        return QBrush(); // none
    }
}

QBrush BackgroundView::principalBackgroundColor() const
{
    return principalBackgroundColorForMode(m_backgroundMode, windowIsInActiveState(const_cast<BackgroundView*>(this)));
}

// Fits the background to this view and moves the content view into it, with everything the content
// view holds.
void BackgroundView::placeContent(QWidget* background)
{
    background->setGeometry(rect());
    if (m_contentView->parentWidget() != background) {
        m_contentView->setParent(background);
        m_contentView->show();
    }
    m_contentView->setGeometry(background->rect());
    // The background stays beneath anything added to the view itself.
    background->lower();
}

void BackgroundView::setBackgroundMode(int mode)
{
    // The parent test lets the constructor's call through, when the content view has not been
    // placed yet.
    if (mode == m_backgroundMode && m_contentView->parentWidget())
        return;
    m_shouldRedirectAddSubView = false;
    m_backgroundMode = mode;
    const QBrush color = principalBackgroundColor();

    const int material = materialForMode(mode);
    if (material != 0) {
        if (!m_visualEffectView) {
            m_visualEffectView = new VisualEffectView;
            addSubview(m_visualEffectView);
            placeContent(m_visualEffectView);
        }
        m_visualEffectView->setMaterial(material);
        // The old background goes only after placeContent has moved the content view out of it;
        // deleted earlier, it would take the content view and its children along. The same order
        // holds in the other two branches.
        delete m_colorView.data();
        delete m_patternColorView.data();
    } else if (color.style() == Qt::TexturePattern) {
        if (!m_patternColorView) {
            m_patternColorView = new BackgroundViewPatternColorView;
            addSubview(m_patternColorView);
            placeContent(m_patternColorView);
        }
        delete m_visualEffectView.data();
        delete m_colorView.data();
    } else {
        if (!m_colorView) {
            m_colorView = new BackgroundViewColorView;
            addSubview(m_colorView);
            placeContent(m_colorView);
        }
        delete m_visualEffectView.data();
        delete m_patternColorView.data();
    }
    principalBackgroundColorDidChange();
    m_shouldRedirectAddSubView = true;
}

void BackgroundView::principalBackgroundColorDidChange()
{
    const QBrush color = principalBackgroundColor();
    if (m_colorView) {
        // An invalid colour stands for no background, because an empty brush would still report
        // black as its colour.
        m_colorView->setBackgroundColor(color.style() == Qt::NoBrush ? QColor() : color.color());
        m_colorView->update();
    } else if (m_patternColorView) {
        m_patternColorView->setPatternColor(color);
        m_patternColorView->update();
    } else if (m_visualEffectView) {
        m_visualEffectView->update();
    }
}

void BackgroundView::appearanceDidChange()
{
    // The mode is unchanged, so the child stays and just gets a fresh brush.
    principalBackgroundColorDidChange();
    update();
}

void BackgroundView::internalWindowDidChangeMain()
{
    principalBackgroundColorDidChange();
    update();
}

void BackgroundView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (QWidget* background = backgroundChild()) {
        background->setGeometry(rect());
        // The content view fills the background, so it uses that widget's own coordinates,
        // starting at (0, 0).
        m_contentView->setGeometry(background->rect());
    }
}

void BackgroundView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The control colours depend on the state of the window the view now sits in.
    principalBackgroundColorDidChange();
}
