// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/archive/ECArchivable.h"
#include "core/filters/ECFilterClassDescription.h"
#include "core/filters/ECFilterRenderContext.h"

#include <QCborMap>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <tuple>

class ECBaseObject;
class ECCompositor;
class QWidget;
class ECObjectsContainer;
class QPainter;
class QUndoStack;

/*
 * ECBaseFilter — one step of an object's filter stack.
 *
 * A filter belongs to at most one object (its QObject parent while it is in the object's
 * `filters`). Filter classes register an ECFilterClassDescription once, at library load:
 *
 *     ECFilterClassDescription d;
 *     d.displayNameKey = …; d.principalCategory = ECBaseFilter::CategoryStroke; …
 *     static const bool registered = ECBaseFilter::registerFilterClass<ECStrokeFilter>(d);
 *
 * which registers the class, its factory and its description in ECValueObjectRegistry, the
 * one table of classes the archive and copies create by name.
 *
 * Drawing: the compositor draws an object as
 *   1. the outline, passed through every enabled filter's filteredOutlinePath (distorters);
 *   2. drawBeforeFill of every enabled filter, in stack order (shadows, outer glows);
 *   3. the body: the drawFill of the fill filters (filterType 2) clipped to nothing but
 *      their own painting, or the object's drawPlain when it has no fill filter; then
 *      filteredBodyImage of filters that alter the body's pixels (image adjustments);
 *   4. drawAfterFill of every enabled filter, in stack order (strokes, inner glows).
 * drawingBounds tells how far a filter paints beyond the outline (caching and clipping).
 * Raster effects render into images at context.imageScale (ECFilterRenderContext).
 *
 * Parameters are Q_PROPERTYs whose setters go through setValueWithUndo: one undo step on
 * the owning object's document, `valueChanged(key)`, and a content change of the owner (its
 * cached rendering is rebuilt). Owned value objects (colour handles, gradients) are copied
 * by copyAdditionalDataFrom and archived through their own properties or additional data.
 *
 * Rendering must only read the filter: copies are drawn on worker threads.
 */
class ECBaseFilter : public QObject, public ECArchivable {
    Q_OBJECT
    Q_INTERFACES(ECArchivable)
    Q_MOC_INCLUDE("core/model/ECBaseObject.h")
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(FilterType filterType READ filterType STORED false)
    Q_PROPERTY(QString displayName READ displayName STORED false)
    Q_PROPERTY(int principalCategory READ principalCategory STORED false)
    Q_PROPERTY(bool isValid READ isValid STORED false)
    Q_PROPERTY(bool dependsOnCompositorImages READ dependsOnCompositorImages STORED false)
    Q_PROPERTY(QVariantList propertyEditDictionaries READ propertyEditDictionaries STORED false)
    Q_PROPERTY(ECBaseObject* object READ object STORED false)
    Q_PROPERTY(QCborMap unknownArchiveValues READ unknownArchiveValues WRITE setUnknownArchiveValues STORED false)

public:
    enum PrincipalCategory {
        CategoryFill = 1,
        CategoryStroke = 2,
        CategoryLightAndShadow = 3,
        CategoryDistort = 4,
        CategoryImageAdjustment = 5,
    };
    // A mask-replacing filter paints the object's body in place of its own fill.
    enum FilterType {
        FilterTypeAddition = 0,
        FilterTypeMaskReplace = 2,
    };
    Q_ENUM(FilterType)

    // initWithObject:forCopyOrDecoder: — owner is only the QObject parent until the filter
    // is added to an object's stack.
    explicit ECBaseFilter(QObject* owner = nullptr);
    ~ECBaseFilter() override;

    // Registration
    template <class Filter> static bool registerFilterClass(ECFilterClassDescription description)
    {
        description.className = QString::fromLatin1(Filter::staticMetaObject.className());
        if (!description.factory)
            description.factory = [](QObject* owner) -> ECBaseFilter* { return new Filter(owner); };
        return registerFilterClassDescription(description);
    }
    static bool registerFilterClassDescription(const ECFilterClassDescription& description);
    // Registered filter classes in registration order.
    static QStringList allFilterClasses();
    static bool isFilterClass(const QString& className);
    static ECBaseFilter* createFilterOfClass(const QString& className, QObject* owner = nullptr);

    // Class-level answers (by class name; unknown names answer neutral values)
    static QString displayNameForFilterClass(const QString& className);
    static int principalCategoryForFilterClass(const QString& className);
    static FilterType filterTypeForFilterClass(const QString& className);
    static QString groupNameKeyForFilterClass(const QString& className);
    static bool filterClassDependsOnCompositorImages(const QString& className);
    // isValidForObject:reasonString:
    static bool isValidForObject(const QString& className, const ECBaseObject* object, QString* reasonString = nullptr);
    // The classes valid for every one of the objects, in registration order; empty for none.
    static QStringList filterClassesForObjects(const QList<ECBaseObject*>& objects);
    // Category number → classes (input order kept).
    static QMap<int, QStringList> groupedFilterClassesByPrincipalCategory(const QStringList& classes);
    // Ordered [{"nameKey": localized group title, "classes": QStringList}], grouped by the
    // classes' group names in order of first appearance.
    static QVariantList groupedFilterClassDictionariesWithCategoryNamesAndOrder(const QStringList& classes);
    static bool areAllFilterClassesOfSameCategory(const QStringList& classes);
    // Configured instances derived from the container's colours, at most maximum; the
    // caller owns them. Empty when the class has none.
    static QList<ECBaseFilter*> configuredFilterSuggestionsForObjectsContainer(const QString& className,
                                                                               const ECObjectsContainer* container,
                                                                               int maximumSuggestions);

    // Categories: names and icons
    static void registerPrincipalCategory(int category, const QString& nameKey, const QString& iconName);
    static QString principalCategoryNameForPrincipalCategory(int category);
    // A small template icon (black on transparent), or tinted with the appearance's label
    // colour. Null for an unknown category.
    static QImage principalCategoryIconForPrincipalCategory(int category, bool tintedToAppearance);

    // Instance answers
    QString className() const;
    QString displayName() const;
    FilterType filterType() const;
    int principalCategory() const;
    bool dependsOnCompositorImages() const;
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The object whose stack holds this filter; nullptr when it is free.
    ECBaseObject* object() const;
    // Valid for its object (always for a free filter).
    bool isValid() const;
    QString invalidReason() const;
    virtual QVariantList propertyEditDictionaries() const;
    QUndoStack* undoManager() const;

    // A deep copy of the same class whose QObject parent is owner.
    ECBaseFilter* copyWithOwner(QObject* owner) const;
    ECBaseFilter* copy() const;

    // Drawing (see the class comment). Default implementations do nothing.
    virtual QPainterPath filteredOutlinePath(const QPainterPath& outline, const ECFilterRenderContext& context) const;
    virtual void drawBeforeFill(QPainter* painter, const ECFilterRenderContext& context) const;
    virtual void drawFill(QPainter* painter, const ECFilterRenderContext& context) const;
    virtual void drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const;
    virtual bool altersBodyImage() const { return false; }
    virtual QImage filteredBodyImage(const QImage& body, const ECFilterRenderContext& context) const;
    // Bounds painted by this filter, in object coordinates, given the outline's bounds.
    virtual QRectF drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const;
    // Whether the filter's output stays vector in vector contexts.
    virtual bool rendersAsVector() const { return true; }

    // Turning what the filter paints into a path object of its own (a stroke into its
    // outline). The compositor's representation of the object gives the outline it strokes;
    // without one the outline is computed. The new object goes in front of the filter's
    // object, as one undo step; the answer tells whether one was made.
    virtual bool filterCanBeConvertedToPathObjectWithPlanesFromCompositor() const { return false; }
    virtual bool convertToPathObjectUsingCompositor(ECCompositor* compositor, QWidget* inDocumentCanvasView);

    QCborMap unknownArchiveValues() const { return m_unknownArchiveValues; }
    void setUnknownArchiveValues(const QCborMap& values) { m_unknownArchiveValues = values; }

    // Announces a change: valueChanged(key) and a content change of the owning object.
    void didChangeValue(const QString& key);

signals:
    void valueChanged(const QString& key);

protected:
    template <class T> bool setValueWithUndo(const char* key, T& member, const T& value)
    {
        if (member == value)
            return false;
        const QVariant oldValue = QVariant::fromValue(member);
        member = value;
        recordPropertyUndo(key, oldValue, QVariant::fromValue(value));
        didChangeValue(QString::fromLatin1(key));
        return true;
    }
    void recordPropertyUndo(const char* key, const QVariant& oldValue, const QVariant& newValue);
    // Deep state that is not a plain property (owned handles, gradients…).
    virtual void copyAdditionalDataFrom(const ECBaseFilter& source);
    // Builds the descriptions every filter shares (the enabled switch).
    QVariantList baseEditDictionaries() const;
    QString descriptionIdentifier(const QString& key) const;
    // The enabled switch and one slider per (key, title key, minimum, maximum), in order.
    QVariantList sliderDescriptions(const QList<std::tuple<QString, QString, double, double>>& sliders) const;
    // The button that opens one of this filter's tools modes on the canvas.
    QVariantMap toolsModeEditDictionary(const QString& key, int order, int toolsMode, const QString& titleKey) const;
    // Restores the map archiveAdditionalData stored under key; a file written before the key
    // existed lacks it and keeps the defaults.
    static bool restoreOptionalMap(const QCborMap& map, const QString& key,
                                   const std::function<bool(const QCborMap&)>& restore);

private:
    bool m_enabled = true;
    QCborMap m_unknownArchiveValues;
};

Q_DECLARE_METATYPE(ECBaseFilter*)
