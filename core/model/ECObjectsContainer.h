// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECChangeAspects.h"

#include <QByteArray>
#include <QCborMap>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>

class ECBaseObject;
class ECGroupObject;
class ECDocument;
class ECLabel;
class ECColorsContainer;
class ECObjectsContainerRulerGuide;
class QUndoStack;
class QWidget;

// An artboard: owns its root objects (index 0 at the back), labels, ruler guides and
// colours. A container made without a document is a scratch container: it works the same
// but records no undo.
class ECObjectsContainer : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorsContainer.h")
    Q_MOC_INCLUDE("core/model/ECDocument.h")
    Q_MOC_INCLUDE("core/model/ECBaseObject.h")
    Q_MOC_INCLUDE("core/model/ECLabel.h")
    Q_MOC_INCLUDE("core/model/ECObjectsContainerRulerGuide.h")
    Q_PROPERTY(QString uniqueIdentifier READ uniqueIdentifier WRITE setUniqueIdentifier)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QSizeF size READ size WRITE setSize)
    Q_PROPERTY(double width READ width WRITE setWidth STORED false)
    Q_PROPERTY(double height READ height WRITE setHeight STORED false)
    Q_PROPERTY(QPointF position READ position WRITE setPosition)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(bool showRulers READ showRulers WRITE setShowRulers)
    Q_PROPERTY(bool showRulerGuides READ showRulerGuides WRITE setShowRulerGuides)
    Q_PROPERTY(QColor rulerGuideColor READ rulerGuideColor WRITE setRulerGuideColor)
    Q_PROPERTY(double rulerOpacity READ rulerOpacity WRITE setRulerOpacity)
    Q_PROPERTY(bool snappingEnabled READ snappingEnabled WRITE setSnappingEnabled)
    Q_PROPERTY(bool snapToObjects READ snapToObjects WRITE setSnapToObjects)
    Q_PROPERTY(bool snapToRulerGuides READ snapToRulerGuides WRITE setSnapToRulerGuides)
    Q_PROPERTY(
        bool snapToObjectsContainerBounds READ snapToObjectsContainerBounds WRITE setSnapToObjectsContainerBounds)
    Q_PROPERTY(bool snapToGrid READ snapToGrid WRITE setSnapToGrid)
    Q_PROPERTY(bool clipsToBounds READ clipsToBounds WRITE setClipsToBounds)
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool isCollapsed READ isCollapsed WRITE setIsCollapsed)
    Q_PROPERTY(bool tintSelectionAndHighlightColorsAccordingToAssignedLabels READ
                   tintSelectionAndHighlightColorsAccordingToAssignedLabels WRITE
                       setTintSelectionAndHighlightColorsAccordingToAssignedLabels)
    Q_PROPERTY(QStringList visibleLabelIdentifiers READ visibleLabelIdentifiers WRITE setVisibleLabelIdentifiers)
    Q_PROPERTY(int visibleLabelsMode READ visibleLabelsMode WRITE setVisibleLabelsMode STORED false)
    Q_PROPERTY(QObject* grid READ grid WRITE setGrid)
    Q_PROPERTY(QList<ECBaseObject*> objects READ objects STORED false)
    Q_PROPERTY(QList<ECLabel*> availableLabels READ availableLabels STORED false)
    Q_PROPERTY(QList<ECObjectsContainerRulerGuide*> rulerGuides READ rulerGuides STORED false)
    Q_PROPERTY(ECColorsContainer* colorsContainer READ colorsContainer STORED false)
    Q_PROPERTY(quint64 contentIsDirtyMagicNumber READ contentIsDirtyMagicNumber STORED false)

public:
    explicit ECObjectsContainer(ECDocument* document = nullptr);
    ~ECObjectsContainer() override;
    void teardown();

    static constexpr double defaultSideLength = 500.0;

    ECDocument* document() const;
    void setDocument(ECDocument* document);
    QUndoStack* undoManager() const;

    // Identity
    QString uniqueIdentifier() const { return m_uniqueIdentifier; }
    void setUniqueIdentifier(const QString& identifier);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The title, else "Artboard N" by position in the document.
    QString userReadableTitleOrPlaceholderInDocument(const ECDocument* document) const;

    // Geometry (points). Position is the artboard's place in the document's canvas.
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size); // sides clamped to 1..100000
    double width() const { return m_size.width(); }
    void setWidth(double width) { setSize(QSizeF(width, m_size.height())); }
    double height() const { return m_size.height(); }
    void setHeight(double height) { setSize(QSizeF(m_size.width(), height)); }
    QPointF position() const { return m_position; }
    void setPosition(const QPointF& position);
    QRectF rectInDocument() const { return QRectF(m_position, m_size); }
    // Fits the size to the objects' bounds plus spacing and moves the objects so that the
    // bounds start at the spacing. No change when there are no objects.
    void sizeToFit() { sizeToFitWithBorderSpacing(0); }
    void sizeToFitWithBorderSpacing(double spacing);
    // {"name", "width", "height"}; the name is a string-table key without the size, "----" a
    // separator.
    static QVariantList allSizeSuggestionDictionaries();

    // Appearance and flags (undoable, announced)
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    bool showRulers() const { return m_showRulers; }
    void setShowRulers(bool flag);
    bool showRulerGuides() const { return m_showRulerGuides; }
    void setShowRulerGuides(bool flag);
    QColor rulerGuideColor() const { return m_rulerGuideColor; }
    void setRulerGuideColor(const QColor& color);
    double rulerOpacity() const { return m_rulerOpacity; }
    void setRulerOpacity(double opacity);
    bool snappingEnabled() const { return m_snappingEnabled; }
    void setSnappingEnabled(bool flag);
    bool snapToObjects() const { return m_snapToObjects; }
    void setSnapToObjects(bool flag);
    bool snapToRulerGuides() const { return m_snapToRulerGuides; }
    void setSnapToRulerGuides(bool flag);
    bool snapToObjectsContainerBounds() const { return m_snapToBounds; }
    void setSnapToObjectsContainerBounds(bool flag);
    bool snapToGrid() const { return m_snapToGrid; }
    void setSnapToGrid(bool flag);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool flag);
    bool locked() const { return m_locked; }
    void setLocked(bool flag);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool flag);
    bool isCollapsed() const { return m_isCollapsed; }
    void setIsCollapsed(bool flag); // interface state: no undo step
    bool tintSelectionAndHighlightColorsAccordingToAssignedLabels() const { return m_tintByLabels; }
    void setTintSelectionAndHighlightColorsAccordingToAssignedLabels(bool flag);
    // The smart grid slot (owned; archived by class name).
    QObject* grid() const { return m_grid; }
    void setGrid(QObject* grid);

    // Objects
    QList<ECBaseObject*> objects() const { return m_objects; }
    int objectsCount() const { return int(m_objects.size()); }
    bool containsObject(const ECBaseObject* object) const; // at any depth
    ECBaseObject* objectWithUniqueIdentifier(const QString& identifier) const;
    QList<ECBaseObject*> allObjectsIncludingSubObjects() const; // container order, depth first
    QList<ECBaseObject*> allUnlockedObjectsIncludingSubObjects() const;
    static QList<ECBaseObject*> collectAllObjectsAndSubObjectsFromObjects(const QList<ECBaseObject*>& objects);
    // Those not inside another object of the list.
    static QList<ECBaseObject*> rootObjectsOfObjects(const QList<ECBaseObject*>& objects);

    // Scratch add: appends at the front, no undo.
    void addObject(ECBaseObject* object);
    // Adds on top, records one undo step, tells the delegates.
    void addNewlyCreatedObject(ECBaseObject* object);
    // canvas may be null (the canvas issue completes the centring forms).
    void addNewlyCreatedObject(ECBaseObject* object, QWidget* withDocumentCanvasView);
    void addNewlyCreatedObject(ECBaseObject* object, QWidget* withDocumentCanvasView, bool andSetStandardSize);
    void addNewlyCreatedObject(ECBaseObject* object, QWidget* withDocumentCanvasView,
                               bool andAddToCurrentSelectionsSuperObject, bool andSetStandardSize,
                               bool andCenterInCanvasVisibleRect,
                               bool andCopyPropertiesFromRecentlyCreatedSimilarObject);
    void addNewlyCreatedObject(ECBaseObject* object, QWidget* withDocumentCanvasView,
                               bool andAddToCurrentSelectionsSuperObject, bool andSetStandardSize,
                               bool andCenterInCanvasVisibleRect,
                               bool andCopyPropertiesFromRecentlyCreatedSimilarObject,
                               bool andScaleAccordingToCanvasZoom);
    // Inserts into group (nullptr: top level) at index, undoable.
    void insertObject(ECBaseObject* object, ECGroupObject* group, int index);
    // Undoable; works for sub-objects too. The object stays alive inside the undo step.
    void removeObject(ECBaseObject* object);
    void deleteObjects(const QList<ECBaseObject*>& objects);
    // Final index after removal, clamped. Works for sub-objects (in their group).
    void reorderObject(ECBaseObject* object, qint64 toIndex);
    // Inserts at index 0 (the back) of group; nullptr or this container = top level.
    void moveObject(ECBaseObject* object, QObject* toGroup);
    // Takes an object from another container (or a detached one) into this one, on top;
    // answers the object or nullptr when it cannot move (this container contains it).
    ECBaseObject* migrateObjectFromDifferentContainer(ECBaseObject* object);
    void reassignUniqueIDForPasteOrDuplicateInObjects(const QList<ECBaseObject*>& objects);

    // Stacking across containers (class methods).
    // The attached objects of the list, each once, ordered by their index within their own
    // parent (back first); objects at the same index in different parents keep list order.
    static QList<ECBaseObject*> sortedBackToFront(const QList<ECBaseObject*>& objects);
    static void bringToFront(const QList<ECBaseObject*>& objects);
    static void sendToBack(const QList<ECBaseObject*>& objects);
    static void moveOneCloserToFront(const QList<ECBaseObject*>& objects);
    static void moveOneCloserToBack(const QList<ECBaseObject*>& objects);
    static bool canBringToFront(const QList<ECBaseObject*>& objects);
    static bool canSendToBack(const QList<ECBaseObject*>& objects);
    static bool canMoveOneCloserToFront(const QList<ECBaseObject*>& objects);
    static bool canMoveOneCloserToBack(const QList<ECBaseObject*>& objects);

    // Align and distribute by the objects' visible bounds (rotation included); each call is
    // one undo step. Alignment moves the objects onto the edge or centre line of their
    // common bounds and needs two objects; distribution keeps the outermost objects and
    // needs three.
    bool canAlignObjects(const QList<ECBaseObject*>& objects) const;
    bool canDistributeObjects(const QList<ECBaseObject*>& objects) const;
    void alignObjectsToLeft(const QList<ECBaseObject*>& objects);
    void alignObjectsToCenter(const QList<ECBaseObject*>& objects);
    void alignObjectsToRight(const QList<ECBaseObject*>& objects);
    void alignObjectsToTop(const QList<ECBaseObject*>& objects);
    void alignObjectsToMiddle(const QList<ECBaseObject*>& objects);
    void alignObjectsToBottom(const QList<ECBaseObject*>& objects);
    // Equal steps between the centres, left to right (top to bottom).
    void distributeObjectsHorizontal(const QList<ECBaseObject*>& objects);
    void distributeObjectsVertical(const QList<ECBaseObject*>& objects);
    // Equal gaps between neighbouring bounds on both axes (objects of different sizes).
    void distributeObjectsEvenly(const QList<ECBaseObject*>& objects);

    // Object pasteboard: the objects (roots only, this artboard's in stacking order, others
    // after them) with their colours, as
    // data of the MIME type objectsPasteboardMimeType. Empty when there is nothing to copy.
    static const QString objectsPasteboardMimeType;
    QByteArray dataToWriteToPasteboardForCopyingObjects(const QList<ECBaseObject*>& objects) const;
    // Detached objects (back to front) decoded from such data; empty for foreign or damaged
    // data, with the reason logged. The caller owns them.
    static QList<ECBaseObject*> objectsFromPasteboardData(const QByteArray& data, QString* reason = nullptr);

    // True when an instance that stays would lose the object it shows.
    bool needsToWarnAboutOrphanedInstancesWhenDeletingObjects(const QList<ECBaseObject*>& objects) const;

    // Batches change notifications into one call to the delegates; the "objects" value and
    // the added and removed objects are announced once too, when the outermost batch ends.
    void beginAlteringObjectStructure();
    void endAlteringObjectStructure();

    // A batch for a scope, for commands that add or remove many objects: every notice makes
    // the views rebuild, so one per object made such commands quadratic. Undo and redo of
    // what the scope recorded announce once as well.
    class Batch {
    public:
        explicit Batch(ECObjectsContainer* container);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        QPointer<ECObjectsContainer> m_container;
        quint64 m_magicAtStart = 0;
    };

    // Ruler guides (owned)
    QList<ECObjectsContainerRulerGuide*> rulerGuides() const { return m_rulerGuides; }
    void addRulerGuide(ECObjectsContainerRulerGuide* guide); // undoable
    void removeRulerGuide(ECObjectsContainerRulerGuide* guide); // undoable

    // Labels (owned, ordered)
    QList<ECLabel*> availableLabels() const { return m_labels; }
    ECLabel* addNewLabel(const QString& title, const QColor& color);
    void addLabel(ECLabel* label); // undoable
    void removeLabel(ECLabel* label); // undoable; objects lose it and get it back on undo
    ECLabel* labelWithUniqueIdentifier(const QString& identifier) const;
    QList<ECLabel*> labelsForUniqueIdentifiers(const QStringList& identifiers) const;
    static QStringList uniqueIdentifiersForLabels(const QList<ECLabel*>& labels);
    // The labels whose objects are shown: nullopt shows everything; nullptr in the set stands
    // for objects without a label (neither theirs nor an enclosing group's).
    std::optional<QSet<ECLabel*>> visibleLabelsOfObjects() const;
    // One undo step; nullopt stores the unrestricted state.
    void setVisibleLabelsOfObjects(const std::optional<QSet<ECLabel*>>& labels);
    // Whether an object is shown under a visible-labels set; a group without a label of its
    // own is shown when any member is.
    static bool objectIsShownForVisibleLabels(const ECBaseObject* object, const QSet<ECLabel*>& visible);
    // Stored form. Mode 0 (older files): an empty list shows all, otherwise the listed labels
    // and every unlabelled object. Mode 1: exactly the listed entries, NoLabelIdentifier
    // standing for unlabelled objects. Only mode 1 is written, so that documents in the older
    // form are written byte for byte as before.
    static inline const QString NoLabelIdentifier = QStringLiteral("ECNoLabel");
    enum VisibleLabelsMode { VisibleLabelsModeLegacy = 0, VisibleLabelsModeExact = 1 };
    QStringList visibleLabelIdentifiers() const { return m_visibleLabelIdentifiers; }
    void setVisibleLabelIdentifiers(const QStringList& identifiers);
    int visibleLabelsMode() const { return m_visibleLabelsMode; }
    void setVisibleLabelsMode(int mode); // anything but 1 reads as 0

    ECColorsContainer* colorsContainer() const { return m_colorsContainer; }

    quint64 contentIsDirtyMagicNumber() const { return m_magic; }
    bool anyObjectPresent() const { return !m_objects.isEmpty(); }

    // Deep copy: objects, labels, guides, colours; keeps identifiers; no document.
    ECObjectsContainer* copy() const;

    QCborMap unknownArchiveValues() const { return m_unknownArchiveValues; }
    void setUnknownArchiveValues(const QCborMap& values);

    // Called by objects after a change; tells the document's delegates.
    void objectDidChange(ECBaseObject* object, ECChangeAspects aspects);
    void didChangeValue(const QString& key);

    // Raw structure edits (undo steps and the archive use these): no undo, but announced.
    void placeObjectRaw(ECBaseObject* object, ECGroupObject* group, int index);
    void unplaceObjectRaw(ECBaseObject* object);
    // To the final index within its own list (its group's or the top level), clamped; false
    // when it stays where it is.
    bool moveObjectRaw(ECBaseObject* object, qint64 toIndex);

    static const QString didRemoveEmbeddedDocumentObjectNotificationName;

signals:
    void valueChanged(const QString& key);
    void objectsWereAdded(const QList<ECBaseObject*>& objects);
    void objectsWereRemoved(const QList<ECBaseObject*>& objects);

private:
    friend class ECLabel;
    friend class ECUnarchiver;
    template <class T> bool setValueWithUndo(const char* key, T& member, const T& value);
    void recordStructureChange(ECBaseObject* object, QPointer<ECObjectsContainer> fromContainer,
                               QPointer<ECGroupObject> fromGroup, int fromIndex, const QString& text);
    void notifyChanged(const QList<ECBaseObject*>& objects, bool withUndo = true,
                       ECChangeAspects aspects = ECAllChangeAspects);
    // An object added or removed, and whether the top-level list changed: told at once, or
    // when the batch ends.
    void announceObjects(ECBaseObject* added, ECBaseObject* removed, bool topLevelChanged);
    void attachLabelRaw(ECLabel* label, int index);
    void writeVisibleLabelsModeToArchiveValues();
    void detachLabelRaw(ECLabel* label);
    void attachGuideRaw(ECObjectsContainerRulerGuide* guide, int index);
    void detachGuideRaw(ECObjectsContainerRulerGuide* guide);

    QPointer<ECDocument> m_document;
    QString m_uniqueIdentifier;
    QString m_title;
    QSizeF m_size { defaultSideLength, defaultSideLength };
    QPointF m_position;
    QColor m_backgroundColor { Qt::white };
    bool m_showRulers = false;
    bool m_showRulerGuides = true;
    QColor m_rulerGuideColor { 0, 160, 255 };
    double m_rulerOpacity = 1.0;
    bool m_snappingEnabled = true;
    bool m_snapToObjects = true;
    bool m_snapToRulerGuides = true;
    bool m_snapToBounds = true;
    bool m_snapToGrid = false;
    bool m_clipsToBounds = false;
    bool m_locked = false;
    bool m_enabled = true;
    bool m_isCollapsed = false;
    bool m_tintByLabels = false;
    QStringList m_visibleLabelIdentifiers;
    int m_visibleLabelsMode = VisibleLabelsModeLegacy;
    QObject* m_grid = nullptr;
    QList<ECBaseObject*> m_objects;
    QList<ECLabel*> m_labels;
    QList<ECObjectsContainerRulerGuide*> m_rulerGuides;
    ECColorsContainer* m_colorsContainer = nullptr;
    quint64 m_magic = 1;
    int m_alteringDepth = 0;
    QList<QPointer<ECBaseObject>> m_pendingChanged;
    bool m_pendingChangedWithUndo = false;
    ECChangeAspects m_pendingAspects;
    bool m_pendingObjectsValue = false;
    QList<QPointer<ECBaseObject>> m_pendingAdded;
    QList<QPointer<ECBaseObject>> m_pendingRemoved;
    QCborMap m_unknownArchiveValues;
};
