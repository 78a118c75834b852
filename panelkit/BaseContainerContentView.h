// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ButtonBarItem.h"
#include "core/model/ECChangeAspects.h"

#include <QBrush>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

class BaseContainerContentViewViewForSubviews;
class ButtonBar;
class ContainerView;
class ECBaseObject;
class ECDocument;
class ECDocumentCanvasView;
class ECMeasurementUnitManager;
class ECObjectsContainer;
class PlaceholderView;
#include <QVariantAnimation>

/*
 * The base of every side panel. A ContainerView makes the panel from its registered class
 * name and is the only source of document, canvas and window events: it calls the hooks
 * below. The panel reads the document, canvas, unit manager and colours from its container
 * and reports its size needs back to it.
 *
 * Subclasses put their widgets into viewForSubviews() (from createSubviews(), which runs
 * once) and announce changes of their own answers with didChangeValueForKey():
 *   "placeholderString"                                 the placeholder follows
 *   "topButtonBarItems"                                 the top bar follows, animated
 *   "requiredSizeForCompleteContentForWidth"            the container announces new sizes
 *   "requiredSizeForCompleteContentForWidthAnimated"    the same, animated
 *   "minimumSize", "maximumSize"                        nobody is told
 * Register a panel class with ContainerContentViewRegistry.
 */
class BaseContainerContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int TopButtonBarHeight = 32;

    explicit BaseContainerContentView(ContainerView* containerView);
    ~BaseContainerContentView() override;

    // Lets go of the container, bar, placeholder and self-observation; safe to call again.
    // Subclasses extend it and call the base.
    virtual void teardown();
    bool isTornDown() const { return m_tornDown; }

    // Whether the panel class goes into the given container (the registry asks).
    static bool shouldBeAddedToContainerView(ContainerView* containerView);

    // From the container.
    ContainerView* containerView() const;
    BaseContainerContentViewViewForSubviews* viewForSubviews() const { return m_viewForSubviews; }
    ECDocumentCanvasView* documentCanvasView() const;
    ECDocument* document() const;
    ECMeasurementUnitManager* measurementUnitManager() const;
    QList<ECBaseObject*> selectedObjects() const;
    void setSelectedObjects(const QList<ECBaseObject*>& objects);
    ECBaseObject* representativeSelectedObject() const;
    QBrush principalBackgroundColor() const;

    void layoutViewForSubViewsAndBorderViewsAnimated(bool animated);

    // Hooks the container calls; the base does nothing unless said.
    virtual void createSubviews();
    virtual void selectedObjectsDidChange();
    // aspects: what the change touched (everything when a caller cannot tell).
    virtual void objectsDidChange(const QList<ECBaseObject*>& changedObjects, ECObjectsContainer* inObjectsContainer,
                                  ECChangeAspects aspects = ECAllChangeAspects);
    virtual void documentInContainerDidChange();
    virtual void measurementUnitManagerInContainerDidChange();
    virtual void userDidBeginChangingObjects();
    virtual void userDidEndChangingObjects();
    virtual void canvasDidEnterSingleObjectToolsMode();
    virtual void canvasDidExitSingleObjectToolsMode();
    virtual void canvasDidEnterFocusMode();
    virtual void canvasDidExitFocusMode();
    virtual void canvasDidChangeRootLevelObjectsForFocusMode();
    virtual void userDataChangedInContainerView();
    // Calls createSubviews the first time only.
    virtual void didAddToContainerView();
    // Top bar, shadow, then layout.
    virtual void willAddAsFrontView();
    virtual void didAddAsFrontView();
    virtual void willRemoveAsFrontView();
    virtual void didRemoveAsFrontView();
    virtual void frameDidChange();
    virtual void windowStateDidChange();
    virtual void windowDidEnterFullScreen();
    virtual void windowDidExitFullScreen();
    virtual void principalBackgroundColorDidChange();

    // Asked by the container, the base and the window.
    // Tab title, floating-window title and roll-over title; the class name by default.
    virtual QString displayName() const;
    virtual QList<ButtonBarItemPtr> topButtonBarItems();
    // A null string means no placeholder.
    virtual QString placeholderString() const;
    virtual QRect rectForPlaceholderString() const;
    virtual QSize minimumSize() const;
    // QWIDGETSIZE_MAX stands for "no limit".
    virtual QSize maximumSize() const;
    virtual QSize requiredSizeForCompleteContentForWidth(int width) const;

    bool isPresentedAsRolloverContentView() const { return m_isPresentedAsRolloverContentView; }
    void setIsPresentedAsRolloverContentView(bool flag);

    ButtonBar* topButtonBar() const;
    PlaceholderView* placeholderView() const;

    // Announces a change of one of the panel's own values (see the class comment).
    void didChangeValueForKey(const QString& key);

public slots:
    // Action of the roll-over Done button; tool-mode panels override it.
    virtual void rolloverDoneButtonClicked(QObject* sender);

signals:
    void valueChanged(const QString& key);

protected:
    void updateButtonBars();
    void updateShadow();
    void updatePlaceholder();
    void updateFrameOfPlaceholder();
    void teardownPlaceholder();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void observedValueChanged(const QString& key);

    QPointer<ContainerView> m_containerView;
    BaseContainerContentViewViewForSubviews* m_viewForSubviews = nullptr;
    bool m_didCallCreateSubviews = false;
    QPointer<PlaceholderView> m_placeholderView;
    QPointer<ButtonBar> m_topButtonBar;
    QPointer<QVariantAnimation> m_layoutAnimation;
    QMetaObject::Connection m_selfObservation;
    bool m_observersAdded = false;
    bool m_isPresentedAsRolloverContentView = false;
    bool m_tornDown = false;
};
