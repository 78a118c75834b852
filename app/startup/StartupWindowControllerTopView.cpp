// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/StartupWindowControllerTopView.h"

#include "app/startup/StartupWindowGeometry.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Paints the title band of the startup window and animates its layers. The constructor takes the
// background picture and the letter images from static caches, builds one parallel animation group
// and connects its motions to the progress fields that paintEvent() reads. Those fields start at
// their final values, so the band shows its finished state until animate() sets them to zero and
// starts the group. layoutLayers() works out the frames at construction and on later resizes,
// independently of the animation. A second small widget fills the strip for the buttons.
QString titleLetters() { return QStringLiteral("Emblara4"); }

} // namespace

QImage StartupWindowControllerTopView::backgroundImage()
{
    // Drawn from our own shapes: soft rings and rays around the title, at 2× for sharp screens.
    static const QImage image = [] {
        // At ratio 2 these pixels form a canvas of 800 by 170 points, with the centre below in its
        // middle. The ratio is set before the painter starts, so the drawing code works in points.
        QImage picture(1600, 340, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(400, 85);
        // Rays sit 10 degrees apart and are 3.6 degrees wide: for i = 1 the edges lie at 8.2 and
        // 11.8 degrees. The length of 520 passes the corners, about 409 points away, so no ray
        // ends inside the picture.
        for (int i = 0; i < 36; ++i) {
            QPainterPath ray;
            const double a0 = (i * 10.0 - 1.8) * M_PI / 180;
            const double a1 = (i * 10.0 + 1.8) * M_PI / 180;
            ray.moveTo(centre);
            ray.lineTo(centre + QPointF(std::cos(a0), std::sin(a0)) * 520);
            ray.lineTo(centre + QPointF(std::cos(a1), std::sin(a1)) * 520);
            ray.closeSubpath();
            p.fillPath(ray, QColor(255, 255, 255, 22));
        }
        // Radii run 40, 86 and so on up to 408; from 86 on, the rings are cut by the top and
        // bottom edges, 85 points from the centre.
        for (int r = 40; r < 420; r += 46) {
            QPen pen(QColor(255, 255, 255, 34));
            pen.setWidthF(1.5);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, r, r);
        }
        QRadialGradient glow(centre, 300);
        glow.setColorAt(0, QColor(255, 255, 255, 90));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, 0, 800, 170), glow);
        return picture;
    }();
    return image;
}

QList<QImage> StartupWindowControllerTopView::letterImages()
{
    static const QList<QImage> images = [] {
        QList<QImage> list;
        QFont font(QStringLiteral("League Spartan"));
        font.setWeight(QFont::Bold);
        font.setPixelSize(2 * 64);
        for (const QChar letter : titleLetters()) {
            QPainterPath glyph;
            glyph.addText(0, 0, font, QString(letter));
            const QRectF bounds = glyph.boundingRect();
            // Every letter shares the font's line box so they sit on one baseline.
            const QFontMetricsF metrics(font);
            const QSize size(int(std::ceil(bounds.width() + 8)),
                             int(std::ceil(metrics.ascent() + metrics.descent() + 8)));
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // Puts the outline's left edge at x = 4 and the baseline at 4 plus the ascent: an
            // outline starting at 6 is moved by -2.
            p.translate(4 - bounds.x(), 4 + metrics.ascent());
            QLinearGradient fill(0, -metrics.ascent(), 0, 0);
            fill.setColorAt(0, QColor(255, 255, 255));
            fill.setColorAt(1, QColor(255, 246, 226));
            p.fillPath(glyph, fill);
            p.end();
            // Set after painting, because the steps above count in pixels. It halves the logical
            // size that layoutLayers() hands on for the letter frames.
            image.setDevicePixelRatio(2);
            list.append(image);
        }
        return list;
    }();
    return images;
}

StartupWindowControllerTopView::StartupWindowControllerTopView(QWidget* parent)
    : QWidget(parent)
{
    m_background = backgroundImage();
    m_letters = letterImages();
    for (int i = 0; i < m_letters.size(); ++i)
        m_letterProgress.append(1.0);

    m_versionLabel = new QLabel(tr("Version %1").arg(QCoreApplication::applicationVersion()), this);
    QFont font = m_versionLabel->font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    m_versionLabel->setFont(font);
    m_versionLabel->adjustSize();
    auto* shadow = new QGraphicsDropShadowEffect(m_versionLabel);
    shadow->setBlurRadius(2);
    shadow->setOffset(0.5, -1);
    shadow->setColor(QColor(0, 0, 0, 64));
    m_versionLabel->setGraphicsEffect(shadow);

    m_group = new QParallelAnimationGroup(this);
    // Wraps a layer's motion in a sequence of pause, then movement. The sequences run in parallel,
    // so a delay counts from the start of the group. The function is captured by value since the
    // connection outlives this call.
    auto addLayer = [this](int delay, int duration, QEasingCurve::Type curve, std::function<void(double)> apply) {
        auto* sequence = new QSequentialAnimationGroup(m_group);
        sequence->addPause(delay);
        auto* motion = new QVariantAnimation(sequence);
        motion->setStartValue(0.0);
        motion->setEndValue(1.0);
        motion->setDuration(duration);
        motion->setEasingCurve(curve);
        connect(motion, &QVariantAnimation::valueChanged, this, [this, apply](const QVariant& value) {
            apply(value.toDouble());
            update();
        });
        sequence->addAnimation(motion);
        m_group->addAnimation(sequence);
        m_sequences.append(sequence);
        m_motions.append(motion);
    };
    addLayer(2000, 2000, QEasingCurve::Linear, [this](double v) { m_backgroundOpacity = 0.6 * v; });
    // Letter i starts 125 ms after the one before it: with eight letters the last begins at 1375
    // ms and lands at 2875 ms.
    for (int i = 0; i < m_letters.size(); ++i)
        addLayer(500 + 125 * i, 1500, QEasingCurve::OutCubic, [this, i](double v) { m_letterProgress[i] = v; });
    // A widget has room for one graphics effect, and the shadow takes it, so the label fades
    // through the alpha in its style sheet: v = 0.5 gives 127.
    addLayer(0, 5000, QEasingCurve::Linear, [this](double v) {
        if (auto* effect = m_versionLabel->graphicsEffect())
            Q_UNUSED(effect);
        m_versionLabel->setStyleSheet(
            QStringLiteral("color: rgba(255,255,255,%1); background: transparent;").arg(int(255 * v)));
    });
    appearanceChanged();
    connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged, this, [this] {
        appearanceChanged();
        update();
    });
    layoutLayers();
}

void StartupWindowControllerTopView::appearanceChanged()
{
    m_versionLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

QPair<QColor, QColor> StartupWindowControllerTopView::bandColors(bool active, int generalTint)
{
    const bool light = generalTint == ECAppearanceHelper::GeneralTintLight;
    if (active)
        return light ? qMakePair(QColor::fromRgbF(1.0, 0.9, 0.0), QColor::fromRgbF(1.0, 0.6, 0.0))
                     : qMakePair(QColor::fromRgbF(0.9, 0.6, 0.0), QColor::fromRgbF(0.8, 0.4, 0.0));
    return light ? qMakePair(QColor::fromRgbF(1.0, 0.9, 0.3), QColor::fromRgbF(1.0, 0.8, 0.25))
                 : qMakePair(QColor::fromRgbF(0.7, 0.4, 0.0), QColor::fromRgbF(0.6, 0.2, 0.0));
}

void StartupWindowControllerTopView::layoutLayers()
{
    QList<QSizeF> sizes;
    for (const QImage& letter : std::as_const(m_letters))
        sizes.append(letter.deviceIndependentSize());
    m_letterFrames = StartupWindowGeometry::letterFrames(QRectF(rect()), sizes);
    // letterFrames() takes the same 24 points off the bottom. At 800 by 170 the centre is (400,
    // 73), so the picture starts at y = -12 and its top is clipped. The maximum stops a very low
    // widget from giving a negative height.
    const QRectF b(0, 0, width(), std::max(0, height() - 24));
    const QSizeF backgroundSize = m_background.deviceIndependentSize();
    m_backgroundFrame
        = QRectF(b.center() - QPointF(backgroundSize.width() / 2, backgroundSize.height() / 2), backgroundSize);
    m_versionLabel->move(width() - 8 - m_versionLabel->width(), 6);
}

void StartupWindowControllerTopView::animate()
{
    // start() does nothing on a running group, so a replay has to stop it first. The values are
    // zeroed by hand because a layer is not written during its pause and would otherwise stay
    // visible in its final place.
    m_group->stop();
    m_backgroundOpacity = 0;
    for (double& progress : m_letterProgress)
        progress = 0;
    m_versionLabel->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0); background: transparent;"));
    m_group->start();
    update();
}

void StartupWindowControllerTopView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const auto colors
        = bandColors(windowIsInActiveState(this), ECAppearanceHelper::sharedAppearanceHelper()->generalTint());
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0, colors.first);
    band.setColorAt(1, colors.second);
    painter.fillRect(rect(), band);

    painter.setOpacity(m_backgroundOpacity);
    painter.drawImage(m_backgroundFrame, m_background);

    const int n = int(m_letters.size());
    for (int i = 0; i < n && i < m_letterFrames.size(); ++i) {
        const double p = m_letterProgress.value(i, 1.0);
        if (p <= 0)
            continue;
        const QRectF frame = m_letterFrames.at(i);
        painter.save();
        painter.setOpacity(p);
        // From large, spread out and raised into place.
        const double k = 1 - p;
        painter.translate(frame.center());
        // The shift lies outside the scaling, so it is not enlarged, and both fade out as p
        // reaches 1. With eight letters, the first one at p = 0.5 is 160 points to the left, 15 up
        // and 1.5 times its size.
        painter.translate((i - n / 2.0) * 80 * k, -30 * k);
        painter.scale(1 + k, 1 + k);
        painter.translate(-frame.center());
        // A warm, faint shadow under each letter.
        painter.save();
        painter.setOpacity(p * 0.175);
        // Painting on this copy detaches it, so the cached letter stays as it is. SourceIn keeps
        // the letter's alpha and swaps its colour, and the inner block ends the painter before the
        // image is drawn.
        QImage shadow = m_letters.at(i);
        {
            QPainter s(&shadow);
            s.setCompositionMode(QPainter::CompositionMode_SourceIn);
            s.fillRect(shadow.rect(), QColor::fromRgbF(0.3, 0.2, 0.0));
        }
        painter.drawImage(frame.translated(0, 3), shadow);
        painter.restore();
        painter.drawImage(frame, m_letters.at(i));
        painter.restore();
    }
}

void StartupWindowControllerTopView::resizeEvent(QResizeEvent*) { layoutLayers(); }

bool StartupWindowControllerTopView::event(QEvent* event)
{
    // paintEvent() picks its colours by the active state, so a change needs a repaint.
    if (isWindowActiveStateChange(event))
        update();
    return QWidget::event(event);
}

void StartupWindowControllerBottomView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool light
        = ECAppearanceHelper::sharedAppearanceHelper()->generalTint() == ECAppearanceHelper::GeneralTintLight;
    painter.fillRect(rect(), light ? QColor(255, 255, 255, 128) : QColor(0, 0, 0, 128));
}
