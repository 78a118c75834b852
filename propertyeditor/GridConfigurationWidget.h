// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"
#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECObjectsContainer.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QString>

class ECBaseSmartGrid;

// The popover in which the smart grid of an artboard is chosen ("no grid" or one tile per
// grid kind) and its settings are edited. Grids chosen before are kept per artboard and
// kind for the whole run, so switching kinds back and forth keeps each kind's settings.
class GridConfigurationWidget : public BaseFloatingWidget,
                                public ImageBrowserViewDelegateProtocol,
                                public PropertyEditorViewDelegateProtocol {
    Q_OBJECT
public:
    static constexpr int CellSide = 105;
    static constexpr int InnerCellPadding = 12;
    static constexpr int CellSpacing = 16;
    static inline const QString NoGridIdentifier = QStringLiteral("NO GRID");

    // Made through BaseFloatingWidget::create<GridConfigurationWidget>(...).
    GridConfigurationWidget(ECDocument* document, ECObjectsContainer* objectsContainer);
    ~GridConfigurationWidget() override;

    ECDocument* document() const { return m_document; }
    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    ECMeasurementUnitManager* measurementUnitManager() const { return m_measurementUnitManager; }
    ImageBrowserView* imageBrowserView() const { return m_imageBrowserView; }
    PropertyEditorView* propertyEditorView() const { return m_propertyEditorView; }
    QScrollArea* propertyEditorScrollView() const { return m_propertyEditorScrollView; }
    QLabel* noPropertiesPlaceholderTextField() const { return m_placeholder; }

    void rebuildImageBrowserViewItems();
    void rebuildPropertyEditorView();
    // The grid remembered for an artboard and kind; nullptr when none is left.
    static ECBaseSmartGrid* previouslyUsedGrid(const ECObjectsContainer* objectsContainer, const QString& className);

    // ImageBrowserViewDelegateProtocol
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;

    // PropertyEditorViewDelegateProtocol
    void valueInPropertyEditorViewDidChange(PropertyEditorView* view, const QString& key) override;
    void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool animated) override;

protected:
    void initialize() override;
    void interfaceDidLoad() override;
    void widgetDidOpen() override;
    void widgetDidClose() override;

private:
    static void registerInterface();
    static QString keyForGrid(const ECObjectsContainer* objectsContainer, const QString& className);
    void sizePropertyEditorView();
    void teardownWidget();

    QPointer<ECDocument> m_document;
    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECMeasurementUnitManager> m_measurementUnitManager;
    QPointer<ImageBrowserView> m_imageBrowserView;
    QPointer<PropertyEditorView> m_propertyEditorView;
    QPointer<QScrollArea> m_propertyEditorScrollView;
    QPointer<QLabel> m_placeholder;
    bool m_tornDown = false;
};
