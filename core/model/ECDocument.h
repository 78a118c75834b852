// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECChangeAspects.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

class ECObjectsContainer;
class ECBaseObject;
class ECDocumentDelegate;
class ECExportControllerJobContainer;
#include <QUndoStack>

// A document: its artboards in order (the first is the primary one), the undo stack it
// shares with the platform document, the measurement unit, the print settings map and the
// export jobs.
class ECDocument : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECObjectsContainer.h")
    Q_MOC_INCLUDE("core/model/ECExportControllerJobContainer.h")
    Q_PROPERTY(QList<ECObjectsContainer*> objectsContainers READ objectsContainers STORED false)
    Q_PROPERTY(ECObjectsContainer* primaryObjectsContainer READ primaryObjectsContainer STORED false)
    Q_PROPERTY(int measurementUnit READ measurementUnit WRITE setMeasurementUnit)
    Q_PROPERTY(QVariantMap printInfoData READ printInfoData WRITE setPrintInfoData)
    Q_PROPERTY(int documentVersion READ documentVersion STORED false)
    Q_PROPERTY(
        ECExportControllerJobContainer* exportControllerJobContainer READ exportControllerJobContainer STORED false)

public:
    explicit ECDocument(QObject* parent = nullptr);
    ~ECDocument() override;
    void teardown();

    // The per-process temporary folder.
    static void initTempPath();
    static void teardownTempPath();
    static QUrl urlToTemporaryDirectory();
    // Folders under base left by processes that were killed, unused for the given time.
    static int removeStaleTemporaryDirectories(const QString& base, qint64 unusedForSeconds);

    static ECDocument* configuredDocumentWithEmptyObjectsContainer();
    // The given container becomes the primary one (callers pass a copy).
    static ECDocument* configuredDocumentWithObjectsContainer(ECObjectsContainer* container);

    // The file format (core/archive). An empty answer is a failed write.
    static QByteArray archiveDocument(const ECDocument* document);
    // nullptr for malformed, foreign or newer data, with a logged reason; foundVersion, when
    // given, receives the header's document version (0 when there is no valid header).
    static ECDocument* unarchiveDocumentWithData(const QByteArray& data, int* foundVersion = nullptr);
    static ECDocument* unarchiveDocumentFromPath(const QString& path, int* foundVersion = nullptr);
    static int currentDocumentVersion();
    int documentVersion() const { return m_documentVersion; }
    void setDocumentVersion(int version) { m_documentVersion = version; }

    // The shared undo stack. A document owns one until another is set; setting nullptr
    // goes back to an owned one.
    QUndoStack* undoManager() const;
    void setUndoManager(QUndoStack* stack);

    void addDelegate(ECDocumentDelegate* delegate);
    void removeDelegate(ECDocumentDelegate* delegate);

    // Artboards
    QList<ECObjectsContainer*> objectsContainers() const { return m_containers; }
    int objectsContainersCount() const { return int(m_containers.size()); }
    ECObjectsContainer* primaryObjectsContainer() const { return m_containers.value(0); }
    ECObjectsContainer* addNewObjectsContainer(); // undoable, free space
    void addObjectsContainer(ECObjectsContainer* container, bool andFindFreeSpaceForObjectContainer); // undoable
    void insertObjectsContainer(ECObjectsContainer* container, int index); // undoable
    void removeObjectsContainer(ECObjectsContainer* container); // undoable; kept alive by the step
    ECObjectsContainer* duplicateAndAddObjectsContainer(ECObjectsContainer* container); // undoable
    void reorderObjectsContainer(ECObjectsContainer* container, qint64 toIndex); // final index, undoable
    QList<ECObjectsContainer*> objectsContainersWithUniqueIdentifiers(const QStringList& identifiers) const;
    ECObjectsContainer* objectsContainerWithUniqueIdentifier(const QString& identifier) const;
    // Moves the other artboards (undoably) so that none overlaps another, by at least spacing.
    void makeSureThatNoObjectsContainerAreOverlappingKeepingObjectsContainerAtTheSamePlace(ECObjectsContainer* keep,
                                                                                           double withSpacing);
    // A free place right of the existing artboards for a container of this size.
    QPointF freePositionForObjectsContainerOfSize(const QSizeF& size, double spacing = 40) const;
    bool anyObjectInAnyObjectsContainerPresent() const;
    // Objects grouped by their container, in document order of the containers.
    static QList<QPair<ECObjectsContainer*, QList<ECBaseObject*>>> sortObjectsToMapTableByObjectsContainer(
        const QList<ECBaseObject*>& objects);

    // Measurement unit (ECMeasurementUnits values; 0 = points).
    int measurementUnit() const { return m_measurementUnit; }
    void setMeasurementUnit(int unit) { setMeasurementUnit(unit, undoManager()); }
    void setMeasurementUnit(int unit, QUndoStack* withUndoManager);

    // Print settings: a key → value map stored in the archive; empty = none.
    QVariantMap printInfoData() const { return m_printInfoData; }
    void setPrintInfoData(const QVariantMap& data);
    void setPrintInfoDataFromPrintInfo(const QVariantMap& printInfo) { setPrintInfoData(printInfo); }
    QVariantMap createPrintInfoFromPrintInfoData() const { return m_printInfoData; }

    ECExportControllerJobContainer* exportControllerJobContainer() const { return m_jobContainer; }

    // The name of the document as its delegates know it, else "Untitled". Exported files
    // carry it as their title.
    QString displayName() const;

    // A change that records no undo step but must be saved: tells the delegates and emits
    // editedWithoutUndoRegistration so that the platform document counts it.
    void markEditedWithoutUndoRegistration(ECObjectsContainer* container = nullptr, ECBaseObject* object = nullptr);

    // Called by containers after their objects changed.
    void objectsDidChange(ECObjectsContainer* container, const QList<ECBaseObject*>& objects, bool withUndo,
                          ECChangeAspects aspects = ECAllChangeAspects);

    // Raw edits (undo steps and the archive use these).
    void insertObjectsContainerRaw(ECObjectsContainer* container, int index);
    void takeObjectsContainerRaw(ECObjectsContainer* container);

signals:
    void valueChanged(const QString& key);
    void editedWithoutUndoRegistration();

private:
    template <class F> void forEachDelegate(F&& call);
    void ensureOwnStack();

    QList<ECObjectsContainer*> m_containers;
    QList<ECDocumentDelegate*> m_delegates;
    QPointer<QUndoStack> m_undoStack;
    QUndoStack* m_ownStack = nullptr;
    int m_measurementUnit = 0;
    QVariantMap m_printInfoData;
    int m_documentVersion = 0;
    ECExportControllerJobContainer* m_jobContainer = nullptr;
};
