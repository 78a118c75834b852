// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorpicker/ColorPickerDelegate.h"
#include "core/model/ECColorHandleDelegate.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class ColorPickerWidget;
class ECColor;
class ECColorHandle;
class ECColorsContainer;
class ObjectsContainerColorsAdjustView;

// One swatch of the colours adjust view. Clicking it opens the colour picker on a copy of
// the colour; every change made there is written into the document colour, so each object
// using it recolours. A second click closes the picker.
class ObjectsContainerColorsAdjustViewColorView : public QWidget,
                                                  public ECColorHandleDelegate,
                                                  public ColorPickerDelegate {
    Q_OBJECT
public:
    ObjectsContainerColorsAdjustViewColorView(const QRect& frame, ECColor* andColor,
                                              ObjectsContainerColorsAdjustView* andObjectsContainerColorsAdjustView);
    ~ObjectsContainerColorsAdjustViewColorView() override;

    ECColor* color() const { return m_color; }
    void setColor(ECColor* color);
    ObjectsContainerColorsAdjustView* objectsContainerColorsAdjustView() const
    {
        return m_objectsContainerColorsAdjustView;
    }
    // The picker this swatch opened, while it is open.
    ColorPickerWidget* colorPickerWidget() const;
    // Closes the picker this swatch opened, if it is open.
    void closeColorPickerWidget();

    // Opens the picker, or closes it when this swatch's picker is open.
    void mouseDown();
    void mouseEntered();
    void mouseExited();
    // Re-reads whether the mouse is over the swatch (after it moved, resized or showed).
    void updateTrackingAreas();

    void colorInColorHandleDidChange(ECColorHandle* handle) override;
    // The picker offers the artboard's colours although it edits a copy.
    ECColorsContainer* colorPickerColorsContainerForFreeHandle(ColorPickerView* picker) override;
    // Where every swatch's picker is anchored (in the colours view): beside the whole grid,
    // so that each opens at one place and none covers the swatches.
    QRect pickerAnchorRect() const;

public slots:
    // The picker popover's open and close callbacks.
    void widgetWillOpen(QObject* widget);
    void widgetDidClose(QObject* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void colorDidChange(const QString& key);

    QPointer<ECColor> m_color;
    QPointer<ObjectsContainerColorsAdjustView> m_objectsContainerColorsAdjustView;
    QPointer<ColorPickerWidget> m_colorPickerWidget;
    QPointer<ECColorHandle> m_colorHandle;
    QPointer<ECColorsContainer> m_suspendedColorsContainer;
    bool m_suspendedCleaningUp = false;
    bool m_hovered = false;
    QMetaObject::Connection m_colorConnection;
};
