// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorpicker/ColorPickerDelegate.h"
#include "core/model/ECColorHandle.h"
#include "platform/foundation/KeyValueObservation.h"

#include <QPointer>
#include <QWidget>

// A colour well: shows its handle's colour, opens a colour popover for it when clicked and
// sends its action to its target on every change of the colour, wherever it comes from.
class ColorPickerControlView : public QWidget, public ColorPickerDelegate {
    Q_OBJECT
    Q_PROPERTY(
        bool showColorsFromCanvasIfPossible READ showColorsFromCanvasIfPossible WRITE setShowColorsFromCanvasIfPossible)
public:
    explicit ColorPickerControlView(QWidget* parent = nullptr);
    ColorPickerControlView(const QRect& frame, ECColorHandle* andColorHandle, QWidget* parent = nullptr);
    ~ColorPickerControlView() override;

    ECColorHandle* colorHandle() const { return m_colorHandle; }
    void setColorHandle(ECColorHandle* handle);
    // Enabled is the widget's own state: a disabled well shows no colour and takes no clicks.
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    // A selector name, sent to the target with the well as argument.
    QString action() const { return m_action; }
    void setAction(const QString& action) { m_action = action; }
    bool showColorsFromCanvasIfPossible() const { return m_showColorsFromCanvasIfPossible; }
    void setShowColorsFromCanvasIfPossible(bool show) { m_showColorsFromCanvasIfPossible = show; }

    bool colorPickerShowColorsFromCanvasIfPossible(ColorPickerView* picker) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initProperties();
    void colorOfHandleDidChange();

    QPointer<ECColorHandle> m_colorHandle;
    QPointer<QObject> m_target;
    QString m_action;
    bool m_showColorsFromCanvasIfPossible = true;
    KeyValueObservation m_colorObservation;
    KeyValueObservation m_descriptionObservation;
};
