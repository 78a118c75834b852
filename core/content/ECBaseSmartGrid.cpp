// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECBaseSmartGrid.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QMetaProperty>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Common base of the smart grids laid on an artboard. A registry maps class names to title keys
// and factories, and the same class name also prefixes the editor identifiers. Setters clean their
// values before handing them on with undo, and the container is told when its current grid
// changes. Drawing sets up clip, opacity and pen, then leaves the lines to the subclass's
// drawGrid(); preview tiles take the same route.
struct GridClass {
    QString className;
    QString titleKey;
    ECBaseSmartGrid::Factory factory;
};

// Guards every use of registry(). It is not recursive, so it is released before factories,
// localized() or the value object registry are called; a call from there back into this class
// would otherwise deadlock.
QMutex g_registryMutex;

QList<GridClass>& registry()
{
    // Built on first use, so the list exists even if a class registers during static
    // initialisation. Callers get a reference and must hold the mutex while they use it.
    static QList<GridClass> classes;
    return classes;
}

// std::clamp lets NaN through, so values go through this first and NaN or infinity becomes the
// fallback.
[[maybe_unused]] double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

ECBaseSmartGrid::ECBaseSmartGrid(QObject* owner)
    : QObject(owner)
{
}

bool ECBaseSmartGrid::registerSmartGridClass(const QString& className, const QString& titleKey, Factory factory)
{
    {
        QMutexLocker locker(&g_registryMutex);
        for (const GridClass& c : registry()) {
            // The first registration of a name wins; a duplicate returns false and leaves both
            // registries alone.
            if (c.className == className)
                return false;
        }
        registry().append({ className, titleKey, factory });
    }
    return ECValueObjectRegistry::instance().registerClass(
        className, [factory](QObject* owner) -> QObject* { return factory(owner); },
        { { QStringLiteral("smartGrid"), true } });
}

QStringList ECBaseSmartGrid::availableSmartGridClasses()
{
    // Display order: from the fine-grained grids to the composition guides.
    static const QStringList order {
        QStringLiteral("ECSquareSmartGrid"),      QStringLiteral("ECColumnsSmartGrid"),
        QStringLiteral("ECGoldenRatioSmartGrid"), QStringLiteral("ECRuleOfThirdsSmartGrid"),
        QStringLiteral("ECIsometricSmartGrid"),   QStringLiteral("ECRadialSmartGrid")
    };
    QMutexLocker locker(&g_registryMutex);
    QStringList names;
    // Listed names that aren't registered are skipped, and other classes follow in registration
    // order. If X, ECRadialSmartGrid and ECSquareSmartGrid registered in that order, the result is
    // square, radial, X.
    for (const QString& name : order) {
        if (std::any_of(registry().cbegin(), registry().cend(),
                        [&](const GridClass& c) { return c.className == name; }))
            names << name;
    }
    for (const GridClass& c : registry()) {
        if (!names.contains(c.className))
            names << c.className;
    }
    return names;
}

QString ECBaseSmartGrid::titleForSmartGridClass(const QString& className)
{
    QString key;
    {
        QMutexLocker locker(&g_registryMutex);
        for (const GridClass& c : registry()) {
            if (c.className == className)
                key = c.titleKey;
        }
    }
    return key.isEmpty() ? QString() : localized(key);
}

ECBaseSmartGrid* ECBaseSmartGrid::createSmartGridOfClass(const QString& className, QObject* owner)
{
    Factory factory;
    {
        QMutexLocker locker(&g_registryMutex);
        for (const GridClass& c : registry()) {
            // The factory is copied out so that it can run after the lock is released. An unknown
            // name leaves it empty and gives nullptr.
            if (c.className == className)
                factory = c.factory;
        }
    }
    return factory ? factory(owner) : nullptr;
}

QImage ECBaseSmartGrid::noGridImage(const QSize& size, double contentsScale)
{
    const double scale = std::clamp(finiteOr(contentsScale, 1.0), 0.25, 8.0);
    // Rounds up so that no fraction of a point is cut off: 40 by 30 points at scale 2 gives 80 by
    // 60 pixels. The lower bound of 1 keeps the image paintable for an empty size.
    const QSize pixels(std::clamp(int(std::ceil(size.width() * scale)), 1, 4096),
                       std::clamp(int(std::ceil(size.height() * scale)), 1, 4096));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter is opened, so all drawing below is in points, not pixels.
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF board
        = QRectF(QPointF(), QSizeF(size))
              .adjusted(size.width() * 0.12, size.height() * 0.12, -size.width() * 0.12, -size.height() * 0.12);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(board, 3, 3);
    p.setPen(QPen(QColor(210, 60, 50), std::max(1.5, size.width() / 40.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(board.topRight() + QPointF(-6, 6), board.bottomLeft() + QPointF(6, -6));
    return image;
}

// This must equal the name the class was registered under, or title() finds nothing. A subclass
// without Q_OBJECT would report its base class's name.
QString ECBaseSmartGrid::className() const { return QString::fromLatin1(metaObject()->className()); }

QString ECBaseSmartGrid::title() const { return titleForSmartGridClass(className()); }

void ECBaseSmartGrid::setFloatsAboveObjects(bool flag)
{
    setWithUndo("floatsAboveObjects", m_floatsAboveObjects, flag);
}

void ECBaseSmartGrid::setGridColor(const QColor& color)
{
    if (color.isValid())
        setWithUndo("gridColor", m_color, color);
}

void ECBaseSmartGrid::setGridOpacity(double opacity)
{
    // The lower bound keeps the grid from vanishing: 0 becomes 0.05, 3 becomes 1, and NaN becomes
    // 0.6.
    setWithUndo("gridOpacity", m_opacity, std::clamp(finiteOr(opacity, 0.6), 0.05, 1.0));
}

// The container is simply the QObject parent. With any other owner this is null, and changes are
// then neither recorded for undo nor reported to a container.
ECObjectsContainer* ECBaseSmartGrid::objectsContainer() const { return qobject_cast<ECObjectsContainer*>(parent()); }

void ECBaseSmartGrid::recordUndo(const char* key, const QVariant& oldValue, const QVariant& newValue)
{
    ECObjectsContainer* container = objectsContainer();
    QUndoStack* stack = container ? container->undoManager() : nullptr;
    if (!stack)
        return;
    // The undo stack can outlive the grid; its steps then do nothing.
    QPointer<ECBaseSmartGrid> self(this);
    // Copied because the closures outlive the caller's pointer. The key must name a writable Qt
    // property, since setProperty() looks it up by name.
    const QByteArray name(key);
    ECUndo::record(
        stack, tr("Change Grid"),
        [self, name, oldValue] {
            if (self)
                self->setProperty(name.constData(), oldValue);
        },
        [self, name, newValue] {
            if (self)
                self->setProperty(name.constData(), newValue);
        });
}

void ECBaseSmartGrid::didChange(const QString& key)
{
    emit valueChanged(key);
    // A grid that shares the parent but isn't the container's current one stays silent towards it.
    if (ECObjectsContainer* container = objectsContainer(); container && container->grid() == this)
        container->didChangeValue(QStringLiteral("grid"));
}

QVariantMap ECBaseSmartGrid::sliderDescription(const QString& key, const QString& textKey, int order, double minimum,
                                               double maximum, bool isLength, bool round) const
{
    QVariantMap extra { { ECValueDescriptionKeys::MinValue, minimum }, { ECValueDescriptionKeys::MaxValue, maximum } };
    if (isLength)
        extra.insert(ECValueDescriptionKeys::UsageIdentifier, ECValueDescriptionKeys::UsageLength);
    if (round)
        extra.insert(ECValueDescriptionKeys::RoundValue, true);
    return ECBaseObject::valueDescription(QStringLiteral("SliderValueEditor"), className() + QLatin1Char('.') + key,
                                          order, key, localized(textKey), extra);
}

QVariantMap ECBaseSmartGrid::boolDescription(const QString& key, const QString& textKey, int order) const
{
    return ECBaseObject::valueDescription(QStringLiteral("BoolValueEditor"), className() + QLatin1Char('.') + key,
                                          order, key, localized(textKey));
}

QVariantList ECBaseSmartGrid::propertyEditorDictionaries() const
{
    // The opacity range repeats the limits in setGridOpacity(); change both together, or the
    // slider offers values that the setter alters.
    return {
        boolDescription(QStringLiteral("floatsAboveObjects"), QStringLiteral("_SmartGrid_FloatsAboveObjects"), 10),
        ECBaseObject::valueDescription(QStringLiteral("ColorValueEditor"), className() + QStringLiteral(".gridColor"),
                                       20, QStringLiteral("gridColor"), localized(QStringLiteral("_SmartGrid_Color"))),
        sliderDescription(QStringLiteral("gridOpacity"), QStringLiteral("_SmartGrid_Opacity"), 30, 0.05, 1.0, false)
    };
}

void ECBaseSmartGrid::drawInRect(QPainter* painter, const QRectF& artboardRect, double lineWidth) const
{
    if (!painter || !artboardRect.isValid() || artboardRect.isEmpty())
        return;
    const double width = std::clamp(finiteOr(lineWidth, 1.0), 1e-4, 1e4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps a clip the caller has already set, instead of replacing it.
    painter->setClipRect(artboardRect, Qt::IntersectClip);
    // Multiplied so that a caller's fade still counts: 0.5 on the painter and 0.6 here draw at
    // 0.3.
    painter->setOpacity(painter->opacity() * m_opacity);
    QPen pen(m_color, width);
    // The line width is in painter units and scales with the transform, which the preview relies
    // on.
    pen.setCosmetic(false);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    drawGrid(painter, artboardRect, width);
    painter->restore();
}

QImage ECBaseSmartGrid::generatePreviewImageWithSize(const QSizeF& size, double contentsScale) const
{
    const double scale = std::clamp(finiteOr(contentsScale, 1.0), 0.25, 8.0);
    // The negated comparisons also reject NaN, for which a plain less-than test would be false.
    // The result is then a null image.
    if (!(size.width() >= 1) || !(size.height() >= 1) || size.width() > 4096 || size.height() > 4096)
        return {};
    QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A centred square, 80 percent of the shorter side: 100 by 60 points gives a side of 48
    // starting at (26, 6).
    const double side = std::min(size.width(), size.height()) * 0.8;
    const QRectF board(QPointF((size.width() - side) / 2, (size.height() - side) / 2), QSizeF(side, side));
    p.setPen(QPen(QColor(0, 0, 0, 50), 1));
    p.setBrush(Qt::white);
    p.drawRect(board);
    // A stand-in logo, so the tile shows how the grid relates to content.
    const QRectF mark = board.adjusted(side * 0.3, side * 0.3, -side * 0.3, -side * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 140, 60));
    p.drawEllipse(mark);
    // The grid as it lies over a 400-point artboard, so that point settings (margins,
    // spacing) look in the tile as they will on a typical canvas.
    constexpr double kArtboard = 400.0;
    const double factor = side / kArtboard;
    p.translate(board.topLeft());
    p.scale(factor, factor);
    // Dividing by the factor cancels the painter's scale. A side of 80 gives a factor of 0.2, so
    // the 0.8 point line is passed as 4 artboard units and comes out 0.8 points wide.
    drawInRect(&p, QRectF(0, 0, kArtboard, kArtboard), std::max(0.75, side / 100.0) / factor);
    return image;
}
