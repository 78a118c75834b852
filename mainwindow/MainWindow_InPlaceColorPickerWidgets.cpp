// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "controls/colorpicker/ColorPickerWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewHandle.h"

namespace {
// The handle's position on the canvas, when the handle tells it.
std::optional<QPointF> positionOfHandle(const QObject* handle)
{
    if (!handle)
        return std::nullopt;
    // The position is read as a property by name, so any QObject can serve as a handle. One
    // without that property yields an invalid variant, kept apart from a real position of (0, 0).
    const QVariant position = handle->property("currentPositionInViewCoordinates");
    if (!position.isValid())
        return std::nullopt;
    return position.toPointF();
}
}

// Only forgets the entries; closing the widgets is the job of teardownInPlaceColorPickerWidgets.
void MainWindow::initializeInPlaceColorPickerWidgets() { m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.clear(); }

void MainWindow::teardownInPlaceColorPickerWidgets()
{
    // Closing a picker can call colorPickerWidgetWillClose, which edits the map. The loop
    // therefore runs over a copy, and the map is emptied first.
    const auto pickers = m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap;
    m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.clear();
    for (const InPlacePicker& picker : pickers) {
        if (picker.widget)
            picker.widget->close();
    }
}

BaseFloatingWidget* MainWindow::inPlaceColorPickerWidgetForHandle(QObject* handle) const
{
    for (const InPlacePicker& picker : m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap) {
        // A null handle never matches, so an entry whose own handle has become null is not
        // returned by mistake.
        if (handle && picker.handle == handle && picker.widget)
            return picker.widget;
    }
    return nullptr;
}

// Returns null when the canvas or colour handle is missing, when forHandle already has a picker,
// or when the new one fails to open.
BaseFloatingWidget* MainWindow::showInPlaceColorPickerWidgetForColorHandle(ECColorHandle* colorHandle,
                                                                           QObject* forHandle)
{
    if (!m_documentCanvasView || !colorHandle)
        return nullptr;
    if (forHandle && inPlaceColorPickerWidgetForHandle(forHandle))
        return nullptr;
    // The mouse position is the fallback; a position reported by the handle replaces it below.
    QPointF position = m_documentCanvasView->currentMousePositionOutsideOfEventStream();
    if (forHandle) {
        if (const std::optional<QPointF> handlePosition = positionOfHandle(forHandle))
            position = *handlePosition;
    }
    auto* widget = BaseFloatingWidget::create<ColorPickerWidget>(colorHandle, nullptr);
    widget->setDelegate(this);
    widget->setWidgetWillCloseAction(QStringLiteral("colorPickerWidgetWillClose:"));
    // colorPickerWidgetWillClose reads the handle back from here to find the matching entry.
    widget->setUserData(QVariant::fromValue<QObject*>(forHandle));
    // Without a handle the picker is not recorded, so scrolling neither moves nor closes it, and
    // teardown does not reach it.
    if (forHandle)
        m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.append({ forHandle, widget });
    widget->showAtPoint(position.toPoint(), m_documentCanvasView);
    if (!widget->isOpen()) {
        // A picker that could not be shown (the canvas is hidden, say) must not block its
        // handle; nobody else will release it.
        for (qsizetype i = m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.size() - 1; i >= 0; --i)
            if (m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.at(i).widget == widget)
                m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.removeAt(i);
        widget->deleteLater();
        return nullptr;
    }
    return widget;
}

void MainWindow::updateAndValidateCurrentInPlaceColorPickerWidgets()
{
    if (m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.isEmpty() || !m_documentCanvasView)
        return;
    // Gathered as plain QObject pointers so they can be compared with the handles stored in the
    // map.
    QObjectList handles;
    for (ECDocumentCanvasViewHandle* handle : m_documentCanvasView->currentHandles())
        handles.append(handle);
    // A copy again, since close() below may remove entries from the map.
    const auto pickers = m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap;
    for (const InPlacePicker& picker : pickers) {
        if (!picker.widget)
            continue;
        // A picker whose handle is still current follows it, or stays put if the handle reports no
        // position. Once the handle has left the canvas, its picker closes.
        if (picker.handle && handles.contains(picker.handle.data())) {
            if (const std::optional<QPointF> position = positionOfHandle(picker.handle))
                picker.widget->moveToPoint(position->toPoint());
        } else {
            picker.widget->close();
        }
    }
}

void MainWindow::colorPickerWidgetWillClose(QObject* widget)
{
    auto* floating = qobject_cast<BaseFloatingWidget*>(widget);
    if (!floating)
        return;
    QObject* handle = floating->userData().value<QObject*>();
    // Walks backwards because removeAt shifts later entries down: after removing index 1 of 3, the
    // old index 2 moves to 1 but has already been checked. Entries whose widget is gone are
    // dropped on the way.
    for (qsizetype i = m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.size() - 1; i >= 0; --i) {
        const InPlacePicker& picker = m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.at(i);
        if (!picker.widget || picker.widget == floating || (handle && picker.handle == handle))
            m_handleToCurrentlyOpenInPlaceColorPickerWidgetMap.removeAt(i);
    }
}
