// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QPointer>
#include <QRgb>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class ECBaseFilter;
class ECBaseObject;
class ECColor;
class ECColorsContainer;
class ECDocumentCanvasView;
class ECObjectsContainer;
class ObjectsContainerColorsAdjustViewColorView;
class ObjectsContainerColorsAdjustViewDelegate;
class VibrancyPopUpButton;

// Every colour of one artboard as a grid of swatches under a title and a sorting pop-up.
// Hovering a swatch highlights the objects using its colour on the canvas; clicking it
// opens the colour picker, and each change there recolours every object using the colour.
//
// The host sets title, separators, delegate and the object restriction, sizes the view with
// requiredHeightForWidth(), re-lays itself out when told of a rebuild and calls
// willBeRemoved() before discarding the view.
class ObjectsContainerColorsAdjustView : public QWidget {
    Q_OBJECT
public:
    // Sorting tags (the pop-up's item tags); any other tag shows no swatches.
    enum Sorting { SortingByUsage = 0, SortingByHue = 1, SortingByLightness = 2, SortingBySaturation = 3 };
    // Shared by every instance: the last sorting chosen.
    static const QString SortingDefaultsKey; // "ObjectsContainerColorsAdjustViewSorting"
    static constexpr int RowHeight = 40;
    static constexpr int HeaderHeight = 28;
    // The delay that coalesces a burst of colour-list changes into one rebuild.
    static constexpr int RebuildDelayMilliseconds = 10;

    ObjectsContainerColorsAdjustView(const QRect& frame, ECObjectsContainer* andObjectsContainer,
                                     ECDocumentCanvasView* andDocumentCanvasView, QWidget* parent = nullptr);
    ~ObjectsContainerColorsAdjustView() override;

    // Whether the container has any colour to show.
    static bool canShowObjectsContainerColorsAdjustViewInObjectsContainer(const ECObjectsContainer* container);

    // 28 points of header plus 40 per row of the current swatches, cut down by whole rows to
    // fit the maximum; never less than the header.
    int requiredHeightForWidth(int width, int withMaximumHeight) const;

    // nullopt shows every colour; a set shows only the colours used by those objects (or by
    // objects inside those groups). Setting the same restriction again does nothing.
    void setOnlyShowColorsReferencingObjects(const std::optional<QSet<ECBaseObject*>>& objects);
    std::optional<QSet<ECBaseObject*>> onlyShowColorsReferencingObjects() const
    {
        return m_onlyShowColorsReferencingObjects;
    }

    int sorting() const { return m_sorting; }
    // Selects the tag's pop-up item and rebuilds (not stored in the user defaults).
    void setSorting(int sorting);

    void rebuild();
    void align();
    void willBecomeVisible() { }
    // Lets the colours container drop the colours nothing uses any more.
    void willBeRemoved();
    // Stops observing, cancels a pending rebuild, closes a swatch's picker and clears the
    // canvas highlight; idempotent, also run by the destructor.
    void teardown();

    void addCurrentlyHoveredColorView(ObjectsContainerColorsAdjustViewColorView* colorView);
    void removeCurrentlyHoveredColorView(ObjectsContainerColorsAdjustViewColorView* colorView);
    void updateHighlightedObjects();

    ECObjectsContainer* objectsContainer() const;
    ECColorsContainer* colorsContainer() const;
    ECDocumentCanvasView* documentCanvasView() const;
    ObjectsContainerColorsAdjustViewDelegate* delegate() const;
    void setDelegate(ObjectsContainerColorsAdjustViewDelegate* delegate);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool drawsTopSeparator() const { return m_drawsTopSeparator; }
    void setDrawsTopSeparator(bool draws);
    void setDrawsBottomSeparator(bool draws);

    // The styles whose own plain colour (a shadow's, a glow's) a swatch stands for: those of
    // its value when the swatch was made. Editing the swatch recolours them too.
    QList<ECBaseFilter*> effectFiltersOfColor(const ECColor* color) const;
    // Writes a value into those styles.
    void writeColorToEffectFilters(const ECColor* color, const QColor& value);

    // The swatches in shown order, and those under the mouse.
    QList<ObjectsContainerColorsAdjustViewColorView*> colorViews() const;
    QList<ObjectsContainerColorsAdjustViewColorView*> currentlyHoveredColorViews() const;
    VibrancyPopUpButton* sortingPopupButton() const { return m_sortingPopupButton; }
    // Whether a delayed rebuild is pending.
    bool isRebuildPending() const { return m_rebuildTimer.isActive(); }

public slots:
    // The pop-up's action: applies the chosen tag and stores it for every instance.
    void sortingPopupDidChange(QObject* sender = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<ECColor*> colorsForSorting(int sorting) const;
    // The styles with a plain colour of their own on the shown objects, by colour value.
    QList<QPair<QRgb, QList<ECBaseFilter*>>> effectColorsInUse() const;
    bool objectIsShownUnderRestriction(ECBaseObject* object) const;
    bool colorIsShownUnderRestriction(const ECColor* color) const;
    void scheduleRebuild();
    void removeAllColorViews();
    void selectSortingItem(int sorting);
    void setHighlightedObjects(const QList<ECBaseObject*>& objects);

    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECColorsContainer> m_colorsContainer;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    std::optional<QSet<ECBaseObject*>> m_onlyShowColorsReferencingObjects;
    QList<QPointer<ObjectsContainerColorsAdjustViewColorView>> m_colorViews;
    // The colours made for style colours no document colour has, owned by the view.
    QList<ECColor*> m_effectColors;
    QHash<const ECColor*, QList<QPointer<ECBaseFilter>>> m_effectFilters;
    QList<QPointer<ObjectsContainerColorsAdjustViewColorView>> m_currentlyHoveredColorViews;
    VibrancyPopUpButton* m_sortingPopupButton = nullptr;
    ObjectsContainerColorsAdjustViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QString m_title;
    bool m_drawsTopSeparator = false;
    bool m_drawsBottomSeparator = false;
    int m_sorting = SortingByUsage;
    bool m_highlighting = false;
    bool m_tornDown = false;
    QTimer m_rebuildTimer;
    QList<QMetaObject::Connection> m_connections;
};
