// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class ECBaseObject;
class ECDocumentCanvasView;
class LayersContentView;
class QAction;
class QMenu;
class QWidget;

// The context menu for objects, on the canvas and on a layer row: the objects under the
// mouse, then what can be done with the selection. The builder lives as a child of the
// menu it built; every action that changes the document is one undo step.
class ObjectsOptionsMenuBuilder : public QObject {
    Q_OBJECT
public:
    ObjectsOptionsMenuBuilder(ECDocumentCanvasView* documentCanvasView, LayersContentView* layersContentView,
                              QWidget* windowForSheet);

    void setShowObjectsUnderMouseSection(bool show) { m_showObjectsUnderMouseSection = show; }

    // A new menu owning this builder, or nullptr (the builder is then deleted too) when it
    // would hold nothing or the canvas is not editable. `orderedObjectsUnderMouse` is
    // front-most first.
    QMenu* menuForSelectedObjects(const QList<ECBaseObject*>& selected,
                                  const QList<ECBaseObject*>& orderedObjectsUnderMouse, double contentsScale);

    // A title cut to 25 characters and "…"; "user (display)" with a user name.
    static QString titleForObject(const ECBaseObject* object);
    static QString cutName(const QString& name);

public slots:
    void contextualMenuDidSelectObject(QAction* item);
    void bringToFront(QAction* item);
    void sendToBack(QAction* item);
    void deleteObject(QAction* item);
    void duplicateObject(QAction* item);
    void revealInLayersContentView(QAction* item);
    void convertToPathObject(QAction* item);
    void mirrorHorizontal(QAction* item);
    void mirrorVertical(QAction* item);
    void enterSingleObjectEditMode(QAction* item);
    void toggleLock(QAction* item);
    void toggleEnabled(QAction* item);
    void group(QAction* item);
    void ungroup(QAction* item);
    void copyFilters(QAction* item);
    void pasteFilters(QAction* item);
    void saveFiltersAsPreset(QAction* item);
    void setLabel(QAction* item);
    void editLabels(QAction* item);
    void addFilter(QAction* item);
    void applyEffectPreset();
    void resetAllLetters();

private:
    QAction* addItem(QMenu* menu, const QString& key, void (ObjectsOptionsMenuBuilder::*slot)(QAction*),
                     QObject* represented);
    QList<ECBaseObject*> liveSelectedObjects() const;
    void startThumbnails(QMenu* menu, double scale);

    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<LayersContentView> m_layersContentView;
    QPointer<QWidget> m_windowForSheet;
    QList<QPointer<ECBaseObject>> m_objectsForContextualMenu;
    QList<QPointer<ECBaseObject>> m_selectedObjects;
    bool m_showObjectsUnderMouseSection = true;
};
