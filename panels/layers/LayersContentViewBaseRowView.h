// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// Declares the widget behind one layers panel row, in which three flows of data meet. The panel
// pushes placement and selection state in through setters, subclasses supply text, children and
// collapse state through virtual getters, and changes of the represented object arrive by key in
// onValueChanged. Property changes are gathered, so that several in one event loop turn lead to
// one delayed update. The row holds the panel and the object through weak pointers and owns
// neither, so code that uses them has to expect null.
class ECBaseObject;
class ECDocumentCanvasView;
class FadingImageView;
class LayersContentView;
class QLineEdit;
class QMenu;
#include <QPropertyAnimation>
class QToolButton;

/*
 * One row of the layers panel: preview icon, title and subtitle, lock and eye buttons,
 * a combine-mode pop-up for group members, in-place rename and mouse handling. The panel
 * creates, positions and removes rows; a row paints itself and reports clicks to the panel.
 */
class LayersContentViewBaseRowView : public QWidget {
    Q_OBJECT
public:
    // Being a static object with a constructor, it is defined in one source file; initialisers of
    // statics in other source files cannot rely on it being ready.
    static const QString RenameUndoGroupLabel; // "Layers Table Text Field"

    LayersContentViewBaseRowView(const QRect& frame, QObject* representedObject, LayersContentView* layersContentView);
    ~LayersContentViewBaseRowView() override;
    // Virtual calls made while a destructor runs no longer reach a subclass that is already
    // destroyed. A subclass that overrides this therefore needs the call to come before deletion
    // starts.
    virtual void teardown();

    LayersContentView* layersContentView() const;
    // Becomes null by itself once the object is destroyed, which can happen while the row still
    // exists. The subclasses test for that before they read a title or children.
    QObject* representedObject() const { return m_representedObject.data(); }
    ECBaseObject* representedBaseObject() const;

    // Metrics.
    virtual int baseRowLevelInset() const { return 18; }
    int rowLevelInsetForLevel(qint64 level) const;
    int iconViewSizeForRowLevel(qint64 level) const;
    int requiredHeightForWidth(int width) const;
    virtual QRectF frameForContent(const QRectF& bounds) const;
    QSize previewImageSizeToRequest() const;

    // Answers subclasses override.
    virtual QString title() const { return {}; }
    // May be empty: object rows return nothing here while the object has no user-given name.
    virtual QString subtitle() const { return {}; }
    // The overrides build a new list from the model on each call, so keep the result when looping
    // over it more than once. The list carries no ownership.
    virtual QList<QObject*> subObjects() const { return {}; }
    // This is the displayed state, not the stored one: the collection rows answer false while the
    // panel forces groups open, even if the model says collapsed.
    virtual bool isCollapsed() const { return false; }
    virtual bool hasFullSeparatorsIrrespectiveOfLevel() const { return false; }
    virtual QFont titleFont() const;
    QFont subTitleFont() const;

    // State written by the panel.
    LayersContentViewBaseRowView* superRow() const { return m_superRow; }
    // Stores the pointer without a repaint. Since it is a raw pointer, it has to be replaced or
    // reset before the super row is deleted.
    void setSuperRow(LayersContentViewBaseRowView* row) { m_superRow = row; }
    qint64 rowIndex() const { return m_rowIndex; }
    void setRowIndex(qint64 index);
    qint64 rowLevel() const { return m_rowLevel; }
    void setRowLevel(qint64 level);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool flag);
    bool isSubSelected() const { return m_isSubSelected; }
    void setIsSubSelected(bool flag);
    bool isCurrentlyDragging() const { return m_isCurrentlyDragging; }
    void setIsCurrentlyDragging(bool flag);
    bool unhideAfterAlign() const { return m_unhideAfterAlign; }
    void setUnhideAfterAlign(bool flag) { m_unhideAfterAlign = flag; }
    // Kept apart from geometry(), which passes through intermediate values while a frame animation
    // runs. The drop target computation likewise works on frames from the last alignment.
    QRect frameFromLastAlign() const { return m_frameFromLastAlign; }
    void setFrameFromLastAlign(const QRect& frame) { m_frameFromLastAlign = frame; }
    bool hasJustBeenAddedButNeverAligned = false;
    bool hasJustBeenMadeVisibleByGroupButNeverAligned = false;
    bool needsRedrawForChangedPropertiesDuringAlign = false;

    // Returning by value is cheap because QImage shares its pixels until one copy is modified.
    QImage previewImage() const { return m_previewImage; }
    void setPreviewImage(const QImage& image);

    // Life in the rows container.
    void addToRowContainerView(QWidget* container, bool aboveAllOthers);
    void rowWillBeRemovedFromSuperView();
    void removeFromRowsContainerViewAnimated(bool animated);
    // Moves the row to a frame, through an animation when asked.
    void setFrameAnimated(const QRect& frame, bool animated);
    void stopFrameAnimation();

    void redrawForChangedPropertiesAnimated(bool animated);
    // Only queues a repaint; Qt merges several update() calls into one paint event, so notifying a
    // row repeatedly costs little.
    void rowBelowOrAboveHasChangedSelectionState() { update(); }
    void principalBackgroundColorDidChange() { update(); }
    void appearanceChanged();
    static void classAppearanceChanged();

    // Buttons.
    void updateButtons();
    int rightSideButtonsWidth() const;
    double alphaValueForLockButton() const;
    double alphaValueForEnableButton() const;
    // The button pointers start as null, so callers should test them before use.
    QToolButton* lockedButton() const { return m_lockedButton; }
    QToolButton* enabledButton() const { return m_enabledButton; }
    QToolButton* combineModePopUpButton() const { return m_combineModeButton; }

    // Rename.
    void addLayerNameTextField();
    void forceRemoveLayerNameTextField();
    QLineEdit* layerNameTextField() const { return m_layerNameTextField; }

    // Geometry used by painting and the rename field.
    QRectF contentRect() const;
    QRectF rectForTitle() const;

    bool mouseIsInside() const;
    // How many coalesced property updates ran (several changes in one turn count once).
    int delayedUpdateCount() const { return m_delayedUpdateCount; }

public slots:
    void toggleLocked();
    void toggleEnabled();
    void combineModeChanged(int mode);

private slots:
    void onValueChanged(const QString& key);

protected:
    ECDocumentCanvasView* canvas() const;
    bool canvasIsEditable() const;
    virtual void rowHasBeenAddedToSuperView();
    void createSubviewsIfNecessary();
    void updateCombineModePopUpButton();
    void updateRightSideButtons();
    void layoutContentAnimated(bool animated);
    void updateIcon();
    void scheduleDelayedUpdateForChangedProperties();
    // Overrides treat the keys they know and hand the rest to their base class. The group row, for
    // example, keeps "subObjects" to itself and forwards other keys.
    virtual void observedValueChanged(const QString& key);
    virtual void drawBackgroundInBounds(QPainter& painter, const QRectF& bounds);
    // Can be layered: the artboard row calls this version first and then paints a translucent band
    // over the result.
    virtual void drawUnselectedStandardBackground(QPainter& painter, const QRectF& bounds);
    void drawContentInBounds(QPainter& painter, const QRectF& content);
    void drawConnectorLines(QPainter& painter, const QRectF& bounds);
    // Filter categories of the object, sorted.
    QList<int> filterCategories() const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Returning true stops the event from reaching the watched object; false lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Container rows replace the object menu.
    virtual QMenu* menuForContextMenu();

    bool m_mouseIsDown = false;
    bool m_mouseDraggedAfterDown = false;
    QPointF m_mouseDownPoint;

private:
    void updateButtonAlphas();

    // Weak because panel and row can go away in either order; it reads as null after the panel is
    // destroyed.
    QPointer<LayersContentView> m_layersContentView;
    QPointer<QObject> m_representedObject;
    // Unlike the two pointers above, this one is not cleared when its target is deleted.
    LayersContentViewBaseRowView* m_superRow = nullptr;
    qint64 m_rowIndex = 0;
    qint64 m_rowLevel = 0;
    bool m_isSelected = false;
    bool m_isSubSelected = false;
    bool m_isCurrentlyDragging = false;
    bool m_unhideAfterAlign = false;
    bool m_hovered = false;
    bool m_subviewsCreated = false;
    bool m_delayedUpdateScheduled = false;
    bool m_tornDown = false;
    bool m_undoGroupOpened = false;
    int m_delayedUpdateCount = 0;
    QRect m_frameFromLastAlign;
    QImage m_previewImage;
    FadingImageView* m_iconView = nullptr;
    QToolButton* m_lockedButton = nullptr;
    QToolButton* m_enabledButton = nullptr;
    QToolButton* m_combineModeButton = nullptr;
    QList<QWidget*> m_rightSideButtons;
    QLineEdit* m_layerNameTextField = nullptr;
    // Weak, so it also turns null when the animation deletes itself on finishing.
    QPointer<QPropertyAnimation> m_frameAnimation;
    // Keeping the handle allows this one connection to be cut without disturbing others to the
    // same object.
    QMetaObject::Connection m_valueConnection;
};
