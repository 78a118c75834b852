// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ApplicationImages.h"

#include "core/support/ECAppearanceHelper.h"

#include <QFile>
#include <QIconEngine>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QtMath>

// Turns the program's SVG drawings into icons and pixmaps in one flat colour. iconNamed checks
// that the drawing exists and wraps its name in a TemplateIconEngine, which renders nothing until
// Qt asks for a picture; it then reads the current palette, picks a colour through colorForMode
// and calls render. imageNamed goes to render directly with the caller's colour. Both ways share
// QPixmapCache, so the drawing belongs on the GUI thread.
Q_LOGGING_CATEGORY(lcApplicationImages, "emblara.images")

namespace {

QString pathForName(const QString& name) { return QStringLiteral(":/icons/%1.svg").arg(name); }

QPixmap render(const QString& name, const QSize& size, const QColor& color, qreal dpr)
{
    if (size.isEmpty())
        return {};
    // Buttons ask for their icon on every paint; the drawing is kept for the next time.
    const QString key = QStringLiteral("ApplicationImages/%1/%2x%3/%4/%5")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QSvgRenderer renderer(pathForName(name));
    // A drawing that cannot be parsed gives a null pixmap and is not cached, so the next call
    // reads the file again.
    if (!renderer.isValid())
        return {};
    // Rounds up so that a fraction of a pixel is not cut off: 15 units at a ratio of 1.5 are 22.5,
    // hence 23 pixels.
    const QSize pixels(qCeil(size.width() * dpr), qCeil(size.height() * dpr));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Square drawings keep their proportions inside a wider or taller box.
        const int side = std::min(pixels.width(), pixels.height());
        // A box of 24 by 16 at ratio 2 has 48 by 32 pixels, so the side is 32 and the drawing
        // starts at x = 8, y = 0.
        renderer.render(&p, QRectF((pixels.width() - side) / 2.0, (pixels.height() - side) / 2.0, side, side));
        // SourceIn keeps the coverage already drawn and replaces its colour, so only the alpha of
        // the SVG matters.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Holds just the name. Colour and size are worked out at each request, so an existing icon takes
// the new look the next time it is painted.
class TemplateIconEngine : public QIconEngine {
public:
    explicit TemplateIconEngine(const QString& name)
        : m_name(name)
    {
    }
    QIconEngine* clone() const override { return new TemplateIconEngine(m_name); }
    QString key() const override { return QStringLiteral("EmblaraTemplateIcon"); }
    QString iconName() override { return m_name; }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Rendering at the device's own ratio keeps the icon sharp on a dense screen.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, dpr));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const QPalette palette = ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint();
        return render(m_name, size, ApplicationImages::colorForMode(palette, mode, state), scale);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return { QSize(16, 16), QSize(24, 24), QSize(32, 32) };
    }

private:
    QString m_name;
};

} // namespace

bool ApplicationImages::hasImageNamed(const QString& name)
{
    return !name.isEmpty() && QFile::exists(pathForName(name));
}

// The on or off state does not affect the colour, and an active icon looks like a normal one.
QColor ApplicationImages::colorForMode(const QPalette& palette, QIcon::Mode mode, QIcon::State)
{
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    }
}

QIcon ApplicationImages::iconNamed(const QString& name)
{
    if (!hasImageNamed(name)) {
        qCWarning(lcApplicationImages) << "No icon named" << name;
        return {};
    }
    // QIcon takes ownership of the engine.
    return QIcon(new TemplateIconEngine(name));
}

QPixmap ApplicationImages::imageNamed(const QString& name, const QSize& size, const QColor& color,
                                      qreal devicePixelRatio)
{
    if (!hasImageNamed(name)) {
        qCWarning(lcApplicationImages) << "No icon named" << name;
        return {};
    }
    // A zero or negative ratio counts as 1, since it would leave no pixels to draw on.
    return render(name, size, color, devicePixelRatio > 0 ? devicePixelRatio : 1.0);
}
