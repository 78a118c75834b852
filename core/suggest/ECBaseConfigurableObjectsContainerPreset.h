// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/ClassRegistry.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantList>

class ECBaseConfigurableObjectsContainerPreset;
class ECDocument;
class ECDocumentCanvasView;

// A spot of a preset's artboard the user can click to configure what lies there.
class ECBaseConfigurableObjectsContainerPresetPointOfInterest {
public:
    enum Kind { Values = 0, Icon = 1 };

    QString identifier;
    QString title;
    QPointF position; // artboard points, y down
    int kind = Values;

    bool isValid() const { return !identifier.isEmpty(); }
};

class ECBaseConfigurableObjectsContainerPresetDelegate {
public:
    virtual ~ECBaseConfigurableObjectsContainerPresetDelegate() = default;
    virtual void configurableObjectsContainerPresetPointOfInterestHasBeenClicked(
        ECBaseConfigurableObjectsContainerPreset* preset,
        const ECBaseConfigurableObjectsContainerPresetPointOfInterest& point)
        = 0;
    virtual void configurableObjectsContainerPresetRequestsClipart(ECBaseConfigurableObjectsContainerPreset* preset)
        = 0;
};

// A ready-made design whose texts, colours and sizes are edited through a few points of
// interest instead of the objects themselves. The preset builds its document when made and
// owns it until takeDocument() hands it over.
class ECBaseConfigurableObjectsContainerPreset : public QObject {
    Q_OBJECT
public:
    using Registry = ClassRegistry<ECBaseConfigurableObjectsContainerPreset>;

    ~ECBaseConfigurableObjectsContainerPreset() override;

    // The built-in presets, in the order the startup window shows them.
    static QStringList allAvailablePresetClasses();
    // Tests replace the list (an empty one means no presets) until they reset it.
    static void setAvailablePresetClassesOverride(const QStringList& classNames);
    static void resetAvailablePresetClasses();
    // nullptr (logged) for a class name that is not registered.
    static ECBaseConfigurableObjectsContainerPreset* createPresetOfClass(const QString& className);
    static void registerBuiltInPresetClasses();

    QString presetClassName() const { return QString::fromLatin1(metaObject()->className()); }
    QString categoryName() const;
    QString subCategoryName() const;
    QString title() const;

    ECDocument* document() const { return m_document; }
    // The document leaves the preset; later edits through the preset's properties still
    // reach its objects while they live, but the preset never deletes it.
    ECDocument* takeDocument();

    void setDelegate(ECBaseConfigurableObjectsContainerPresetDelegate* delegate) { m_delegate = delegate; }
    ECBaseConfigurableObjectsContainerPresetDelegate* delegate() const { return m_delegate; }

    QList<ECBaseConfigurableObjectsContainerPresetPointOfInterest> pointsOfInterest() const { return m_points; }
    ECBaseConfigurableObjectsContainerPresetPointOfInterest pointOfInterestWithIdentifier(
        const QString& identifier) const;
    void addPointsOfInterestToCanvas(ECDocumentCanvasView* canvas);
    // Value descriptions for the property editor; their target is the preset.
    virtual QVariantList propertyEditDictionariesForPointOfInterest(
        const ECBaseConfigurableObjectsContainerPresetPointOfInterest& point);
    // A clipart library piece ("category/piece") for the preset's icon. Answers false (and
    // logs) for a piece the library does not know or a preset without an icon.
    virtual bool delegateDidSelectClipart(const QString& path);

public slots:
    // The action of the canvas markers; the argument is the point's identifier.
    void pointOfInterestWasClicked(const QVariant& identifier);

protected:
    ECBaseConfigurableObjectsContainerPreset(const QString& categoryKey, const QString& subCategoryKey,
                                             const QString& titleKey);
    void setDocument(ECDocument* document) { m_document = document; }
    void addPointOfInterest(const QString& identifier, const QString& titleKey, const QPointF& position,
                            int kind = ECBaseConfigurableObjectsContainerPresetPointOfInterest::Values);
    // Helpers for the descriptions of the subclasses.
    QVariantMap stringDescription(const QString& key, const QString& titleKey, int order);
    QVariantMap colorDescription(const QString& key, const QString& titleKey, int order);
    QVariantMap sliderDescription(const QString& key, const QString& titleKey, int order, double min, double max);
    QVariantMap boolDescription(const QString& key, const QString& titleKey, int order);
    // Each point's descriptions by identifier.
    virtual QVariantList descriptionsForPoint(const QString& identifier) = 0;
    // The icon object to replace; nullptr when the preset has none.
    virtual class ECPathClipartObject* iconObject() const { return nullptr; }

private:
    QString m_categoryKey;
    QString m_subCategoryKey;
    QString m_titleKey;
    ECDocument* m_document = nullptr;
    bool m_ownsDocument = true;
    ECBaseConfigurableObjectsContainerPresetDelegate* m_delegate = nullptr;
    QList<ECBaseConfigurableObjectsContainerPresetPointOfInterest> m_points;
};
