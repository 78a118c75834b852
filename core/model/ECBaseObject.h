// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/archive/ECArchivable.h"
#include "core/model/ECChangeAspects.h"
#include "core/model/ECIdentifier.h"
#include "platform/foundation/ClassRegistry.h"

#include <QCborMap>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVariant>

#include <functional>
#include <optional>

class ECBaseFilter;
class ECObjectsContainer;
class ECGroupObject;
class ECLabel;
class QPainter;
class QUndoStack;
class QImage;

class ECBaseObject;

// Object kinds by class name: factory(container) plus class-level answers
// ("displayName", "standardSize" (QSizeF), optional "category", "canMirrorObject",
// "supportsDistorter").
using ECObjectKindRegistry = ClassRegistry<ECBaseObject, ECObjectsContainer*>;

// Helper value objects archived by class name (filters, grids, export jobs, gradients…):
// factory(owner) creates a default instance; the archive then restores its stored
// properties. Filter classes register here too.
using ECValueObjectRegistry = ClassRegistry<QObject, QObject*>;

/*
 * ECBaseObject — the base of every drawing object.
 *
 * Contract for subclasses (the object kinds):
 *
 * 1. Registration. Every concrete kind registers once, at library load, under its class
 *    name:
 *        static const bool registered = ECBaseObject::registerKind<ECRectObject>(
 *            QStringLiteral("Rectangle"), QSizeF(100, 100));
 *    The registry creates kinds by class name (archive, copy, templates); the display name
 *    and standard size are answered from the registration (`kindDisplayName`,
 *    `standardSizeForKind`). The constructor must be `explicit Kind(ECObjectsContainer*
 *    container = nullptr)` and pass the container to ECBaseObject; it must be callable on
 *    any thread and with a null container (free-standing objects, previews).
 *
 * 2. Parameters. Each parameter is a Q_PROPERTY (READ/WRITE, STORED true by default). The
 *    setter goes through `setValueWithUndo("key", m_member, value)`, which does nothing for
 *    an equal value, otherwise assigns, records one undo step on the document's stack (a
 *    step that writes the old value back through the property on undo), bumps
 *    `contentIsDirtyMagicNumber`, emits `valueChanged("key")` and tells the container.
 *    Clamp or validate before calling it. A setter that also changes a derived key calls
 *    `didChangeValue("derivedKey")` afterwards. Transient values (preview-only) are
 *    declared STORED false and do not record undo; the archive and the copy skip them.
 *
 * 3. Geometry. An object has `position` (the centre of its frame, in container points),
 *    `scale` (the frame's width and height in points), `rotation` (degrees, clockwise on
 *    screen, about the centre) and mirror flags. Object coordinates are the frame's own:
 *    (0,0) top left to (width,height) bottom right; `transform()` maps them to container
 *    coordinates. Kinds override:
 *      - `QPainterPath outlinePath() const` — the outline in object coordinates, inside
 *        QRectF(QPointF(), scale()). The base answers the frame rectangle.
 *      - `void drawPlain(QPainter*) const` — the object drawn without filters, in object
 *        coordinates (the caller has applied `transform()` and opacity). The base fills
 *        `outlinePath()` with `plainFillColor()`. Kinds with strokes of their own draw
 *        them here.
 *      - `QImage createIconImage(QSize) const` — the kind's icon; the base draws
 *        `outlinePath()` scaled into the size.
 *
 * 4. Value descriptions. `propertyEditDictionaries()` answers the property editor's value
 *    descriptions (maps with "PropertyEditorClassName", "Identifier", "Order",
 *    "ValueTargetKey", "TextDescription", "GroupKeys", "MinValue", "MaxValue", …). Kinds
 *    call the base and append their own; identifiers are "<ClassName>.<key>" and stable.
 *    Use `valueDescription(...)` to build one. A kind whose description set changes
 *    calls `didChangeValue("propertyEditDictionaries")`.
 *
 * 5. Copy. `copy()` creates a new instance of the same kind through the registry and
 *    copies every stored Q_PROPERTY (the identifier included), the filters and, through
 *    the virtual `copyAdditionalDataFrom(const ECBaseObject&)`, data that is not a
 *    property (images, path nodes). Override that hook, calling the base, when needed.
 *
 * 6. Archive. The archive stores every stored Q_PROPERTY generically (numbers, strings,
 *    colours, points, sizes, rects, transforms, byte arrays, string lists, variant maps and
 *    lists). Data that is not a property goes through the virtual hooks
 *    `archiveAdditionalData(QCborMap&)` / `unarchiveAdditionalData(const QCborMap&)` of
 *    ECArchivable, the same hooks filters and owned value objects answer; byte
 *    data (images as PNG, PDF pages) are QByteArrays (CBOR byte strings). Keys of a newer
 *    format that this version does not know are kept and written back.
 */
class ECBaseObject : public QObject, public ECArchivable {
    Q_OBJECT
    Q_INTERFACES(ECArchivable)
    Q_MOC_INCLUDE("core/filters/ECBaseFilter.h")
    Q_MOC_INCLUDE("core/model/ECLabel.h")
    Q_MOC_INCLUDE("core/model/ECObjectsContainer.h")
    Q_MOC_INCLUDE("core/model/ECGroupObject.h")
    Q_PROPERTY(QString uniqueIdentifier READ uniqueIdentifier WRITE setUniqueIdentifier)
    Q_PROPERTY(QString userName READ userName WRITE setUserName)
    Q_PROPERTY(QString displayName READ displayName STORED false)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool visible READ visible STORED false)
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(int blendMode READ blendMode WRITE setBlendMode STORED false)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation)
    Q_PROPERTY(QPointF position READ position WRITE setPosition)
    Q_PROPERTY(QSizeF scale READ scale WRITE setScale)
    Q_PROPERTY(bool mirroredHorizontally READ mirroredHorizontally WRITE setMirroredHorizontally)
    Q_PROPERTY(bool mirroredVertically READ mirroredVertically WRITE setMirroredVertically)
    Q_PROPERTY(QRectF frame READ frame WRITE setFrame STORED false)
    Q_PROPERTY(int enclosingGroupObjectCombineMode READ enclosingGroupObjectCombineMode WRITE
                   setEnclosingGroupObjectCombineMode)
    Q_PROPERTY(bool canAssignEnclosingGroupObjectCombineMode READ canAssignEnclosingGroupObjectCombineMode STORED false)
    Q_PROPERTY(QString assignedLabelIdentifier READ assignedLabelIdentifier WRITE setAssignedLabelIdentifier)
    Q_PROPERTY(ECLabel* assignedLabel READ assignedLabel WRITE setAssignedLabel STORED false)
    Q_PROPERTY(bool isBackgroundObject READ isBackgroundObject WRITE setIsBackgroundObject)
    Q_PROPERTY(double effectsScaling READ effectsScaling WRITE setEffectsScaling STORED false)
    Q_PROPERTY(quint64 contentIsDirtyMagicNumber READ contentIsDirtyMagicNumber STORED false)
    Q_PROPERTY(QList<ECBaseFilter*> filters READ filters STORED false)
    Q_PROPERTY(QVariantList propertyEditDictionaries READ propertyEditDictionaries STORED false)
    Q_PROPERTY(ECObjectsContainer* objectsContainer READ objectsContainer STORED false)
    Q_PROPERTY(ECGroupObject* enclosingGroupObject READ enclosingGroupObject STORED false)
    Q_PROPERTY(bool hasAnyContentToPreview READ hasAnyContentToPreview STORED false)

public:
    // initWithObjectsContainer: — the object is not added to the container; that is the
    // container's addObject / addNewlyCreatedObject.
    explicit ECBaseObject(ECObjectsContainer* container = nullptr);
    ~ECBaseObject() override;

    template <class Kind>
    static bool registerKind(const QString& displayName, const QSizeF& standardSize, QVariantMap info = {})
    {
        info.insert(QStringLiteral("displayName"), displayName);
        info.insert(QStringLiteral("standardSize"), standardSize);
        return ECObjectKindRegistry::instance().registerClass(
            QString::fromLatin1(Kind::staticMetaObject.className()),
            [](ECObjectsContainer* container) -> ECBaseObject* { return new Kind(container); }, info);
    }
    static ECBaseObject* createObjectOfKind(const QString& className, ECObjectsContainer* container = nullptr);
    static QString kindDisplayName(const QString& className);
    static QSizeF standardSizeForKind(const QString& className);
    QString className() const;

    // Identity and names
    QString uniqueIdentifier() const { return m_uniqueIdentifier.toString(); }
    // The identifier as a key: comparing and hashing it makes no string.
    const ECIdentifier& identifierKey() const { return m_uniqueIdentifier; }
    void setUniqueIdentifier(const QString& identifier);
    void reassignUniqueIdentifier(); // paste and duplicate; recursive for groups
    QString userName() const { return m_userName; }
    void setUserName(const QString& name);
    // The user's name, else the kind's display name.
    virtual QString displayName() const;

    // Visibility and lock
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool visible() const; // enabled here and in every enclosing group
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    bool isBackgroundObject() const { return m_isBackgroundObject; }
    void setIsBackgroundObject(bool flag);

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity); // clamped to 0..1
    // How the object mixes with what lies below it; unknown values are refused.
    enum BlendMode {
        BlendNormal,
        BlendMultiply,
        BlendScreen,
        BlendOverlay,
        BlendDarken,
        BlendLighten,
        BlendColorDodge,
        BlendColorBurn,
        BlendHardLight,
        BlendSoftLight,
        BlendDifference,
        BlendExclusion,
        BlendHue,
        BlendSaturation,
        BlendColor,
        BlendLuminosity,
        BlendModeCount
    };
    int blendMode() const { return m_blendMode; }
    void setBlendMode(int mode);
    double effectsScaling() const { return m_effectsScaling; }
    void setEffectsScaling(double scaling); // preview only: no undo

    // Geometry
    double rotation() const { return m_rotation; }
    void setRotation(double degrees);
    QPointF position() const { return m_position; }
    void setPosition(const QPointF& centre);
    QSizeF scale() const { return m_scale; }
    void setScale(const QSizeF& size); // negative sides are clamped to 0
    bool mirroredHorizontally() const { return m_mirroredHorizontally; }
    void setMirroredHorizontally(bool flag);
    bool mirroredVertically() const { return m_mirroredVertically; }
    void setMirroredVertically(bool flag);
    // Mirror on screen about the object's centre: a rotated object turns the other way.
    void mirrorHorizontal();
    void mirrorVertical();
    static bool canMirrorObject(const ECBaseObject* object);
    static bool supportsDistorter(const ECBaseObject* object);
    // The unrotated frame in container coordinates.
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    void moveByDelta(const QPointF& delta);
    void scaleByDelta(double sx, double sy);
    // Object coordinates → container coordinates.
    QTransform transform() const;
    // Bounds of the transformed outline in container coordinates.
    virtual QRectF transformedBoundingRect() const;
    virtual bool hasValidMaskRect() const;
    QRectF transformedMaskRectWithAdditionalTransformToApply(const std::optional<QTransform>& additional
                                                             = std::nullopt) const;

    // Kind hooks (see the contract above).
    virtual QPainterPath outlinePath() const;
    virtual void drawPlain(QPainter* painter) const;
    virtual QColor plainFillColor() const;
    virtual QImage createIconImage(const QSize& size) const;
    virtual bool hasAnyContentToPreview() const;
    virtual bool contentIsTooComplexToPreview() const { return false; }

    // Grouping
    ECGroupObject* enclosingGroupObject() const;
    QList<ECGroupObject*> allEnclosingGroupObjects() const; // inner to outer
    // The instance objects in this object's document that show it, and those that show
    // such an instance, each once.
    QList<ECBaseObject*> recursivelyCollectAllReferencingInstanceObjects() const;
    int enclosingGroupObjectCombineMode() const { return m_combineMode; }
    void setEnclosingGroupObjectCombineMode(int mode); // 0 add, 1 subtract, 2 intersect, 3 exclude
    bool canAssignEnclosingGroupObjectCombineMode() const;
    virtual bool canBeIncludedAsSubObjectInGroup(const ECGroupObject* group) const;
    // Index in the enclosing group or among the container's roots; -1 when detached.
    int indexInParent() const;

    // Container
    ECObjectsContainer* objectsContainer() const;
    // Sets the container of this object (and sub-objects) without adding it anywhere.
    virtual void setObjectsContainer(ECObjectsContainer* container);
    QUndoStack* undoManager() const;

    // Labels: at most one, kept by identifier so that copies and archives carry it.
    QString assignedLabelIdentifier() const { return m_assignedLabelIdentifier; }
    void setAssignedLabelIdentifier(const QString& identifier);
    ECLabel* assignedLabel() const;
    void setAssignedLabel(ECLabel* label);
    ECLabel* assignedLabelOrNearestLabelFromSuperObject() const;

    // Filters, owned by this object, drawn in stack order.
    QList<ECBaseFilter*> filters() const { return m_filters; }
    bool hasFilters() const { return !m_filters.isEmpty(); }
    void addFilter(ECBaseFilter* filter); // appends, undoable
    void insertFilter(ECBaseFilter* filter, int index); // undoable
    void removeFilter(ECBaseFilter* filter); // undoable; kept alive by the step
    // Fills (they replace the object's own fill) go after the existing fills, before the
    // other filters; the rest at the end.
    void addNewlyCreatedFilterAndInsertWhereAppropriate(ECBaseFilter* filter);
    bool canMoveFilter(ECBaseFilter* filter, int toIndex) const;
    void moveFilter(ECBaseFilter* filter, int toIndex); // final index, undoable
    void flushFilters(); // removes all, undoable
    bool hasMaskReplaceFilters() const;
    bool hasFiltersDependingOnCompositorImages() const;
    virtual bool supportsFilterClass(const QString& filterClassName) const;
    static QObject* copyValueObject(const QObject* source, QObject* owner);
    static void copyStoredProperties(const QObject* source, QObject* target);
    // As copyStoredProperties, leaving out the properties skip names.
    static void copyStoredPropertiesExcept(const QObject* source, QObject* target,
                                           const std::function<bool(const char*)>& skip);

    // Cache key: changes on every content change of this object or its sub-objects.
    quint64 contentIsDirtyMagicNumber() const { return m_magic; }

    virtual QVariantList propertyEditDictionaries() const;

    // Deep copy; keeps the identifier, detached (no container, no parent).
    ECBaseObject* copy() const;

    // Extra data hooks (see the contract above).
    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;
    // Keys of a newer format kept for writing back.
    QCborMap unknownArchiveValues() const { return m_unknownArchiveValues; }
    void setUnknownArchiveValues(const QCborMap& values) { m_unknownArchiveValues = values; }

    // Builds one value description.
    static QVariantMap valueDescription(const QString& editorClass, const QString& identifier, int order,
                                        const QString& key = {}, const QString& text = {},
                                        const QVariantMap& extra = {});

    // Announces a change: bumps the magic number (also of enclosing groups), emits
    // valueChanged(key) and tells the container's document what the change touched.
    void didChangeValue(const QString& key);
    // What a change of key touches. Kinds whose parameters only recolour (rather than
    // reshape) answer Appearance for them; undeclared keys touch geometry and appearance.
    virtual ECChangeAspects changeAspectsForKey(const QString& key) const;
    // Bumps the content number without announcing (caches only).
    void markContentDirty();

    virtual void teardown() { }

signals:
    void valueChanged(const QString& key);
    // Emitted when the object leaves its container (delete, ungroup, undo of an add). The
    // object stays alive inside the undo step; views drop their references.
    void wasRemovedFromObjectsContainer(ECBaseObject* object);

protected:
    template <class T> bool setValueWithUndo(const char* key, T& member, const T& value)
    {
        if (member == value)
            return false;
        QVariant oldValue = QVariant::fromValue(member);
        member = value;
        recordPropertyUndo(key, oldValue, QVariant::fromValue(value));
        didChangeValue(QString::fromLatin1(key));
        return true;
    }
    void recordPropertyUndo(const char* key, const QVariant& oldValue, const QVariant& newValue);
    virtual void copyAdditionalDataFrom(const ECBaseObject& source);
    // A stored property that copyAdditionalDataFrom copies itself, more cheaply than through
    // its value; copy() leaves it out of the generic copy.
    virtual bool copiesStoredPropertyItself(const char* name) const;

private:
    friend class ECObjectsContainer;
    friend class ECGroupObject;
    friend class ECUnarchiver;
    void attachFilter(ECBaseFilter* filter, int index);
    void detachFilter(ECBaseFilter* filter);

    ECIdentifier m_uniqueIdentifier;
    QString m_userName;
    bool m_enabled = true;
    bool m_locked = false;
    bool m_isBackgroundObject = false;
    double m_opacity = 1.0;
    int m_blendMode = BlendNormal;
    double m_effectsScaling = 1.0;
    double m_rotation = 0.0;
    QPointF m_position;
    QSizeF m_scale { 100, 100 };
    bool m_mirroredHorizontally = false;
    bool m_mirroredVertically = false;
    int m_combineMode = 0;
    QString m_assignedLabelIdentifier;
    QList<ECBaseFilter*> m_filters;
    QPointer<ECObjectsContainer> m_container;
    quint64 m_magic = 1;
    QCborMap m_unknownArchiveValues;
};

Q_DECLARE_METATYPE(ECBaseObject*)
