// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTransform>

class ECDocumentCanvasView;
class ECDocumentCanvasViewSingleObjectTool;

/*
 * Tool mode 2: the steps of a gradient fill. The canvas shows the gradient's line over the
 * object with one knob per step. Tools: "select" (click a knob to select it and drag it
 * along the line, drag the line's start or end point; a click elsewhere clears the
 * selection) and "addStep" (a click on the line adds a step coloured as the gradient is
 * there). Each drag is one undo step; Delete removes the selected step while at least
 * three remain. The selected step is shared with the panel's strip.
 */
class ECGradientSingleObjectToolsModeAdaptor : public QObject,
                                               public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
    Q_OBJECT
    Q_PROPERTY(ECGradientStep* selectedGradientStep READ selectedGradientStep WRITE setSelectedGradientStep)
    // Always empty: the panel's strip and picker take the whole space.
    Q_PROPERTY(
        QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas READ customPropertyEditDictionary)

public:
    // nullptr unless the subject is a gradient fill that belongs to an object.
    static ECGradientSingleObjectToolsModeAdaptor* adaptorForSubject(ECDocumentCanvasView* canvas, QObject* subject);
    ECGradientSingleObjectToolsModeAdaptor(ECDocumentCanvasView* canvas, ECFillWithGradientFilter* filter);
    ~ECGradientSingleObjectToolsModeAdaptor() override;

    ECFillWithGradientFilter* filter() const { return m_filter.data(); }
    ECGradient* gradient() const;
    ECGradientStep* selectedGradientStep() const { return m_selectedStep.data(); }
    // nullptr clears; a step of another gradient is refused.
    void setSelectedGradientStep(ECGradientStep* step);
    // Removes the selected step when at least three remain (one undo step).
    Q_INVOKABLE bool removeSelectedGradientStep();
    // Where a step's knob and the line's ends are, in view points.
    QPointF startPointInView() const;
    QPointF endPointInView() const;
    QPointF stepPointInView(ECGradientStep* step) const;

    // ECDocumentCanvasViewSingleObjectToolsModeProtocol
    QObject* modeObject() override { return this; }
    ECBaseObject* editedObject() const override;
    QList<ECDocumentCanvasViewSingleObjectTool*> availableTools() const override { return m_tools; }
    QString toolIdentifierToSelectFirst() const override { return QStringLiteral("select"); }
    QVariantList customPropertyEditDictionary() const { return {}; }

    bool mousePress(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool mouseRelease(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool keyPress(ECDocumentCanvasView* canvas, QKeyEvent* event) override;
    bool handleEscape(ECDocumentCanvasView* canvas) override;
    void paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter) override;
    void modeWillEnd(ECDocumentCanvasView* canvas) override;

signals:
    void valueChanged(const QString& key);

private:
    // A step removed (by undo too) no longer stays selected.
    void gradientDidChange();
    enum class Drag { None, Step, Start, End };
    // Object coordinates of the filled area to view points.
    QTransform objectToView() const;
    QRectF fillBounds() const;
    QPointF unitToView(const QPointF& unit) const;
    QPointF viewToUnit(const QPointF& view) const;
    // Position along the line (0..1) of a view point, and its distance from the line.
    double positionOnLine(const QPointF& view, double* distance = nullptr) const;
    ECGradientStep* stepAtViewPoint(const QPointF& view) const;
    void finishDrag();

    QPointer<ECDocumentCanvasView> m_canvas;
    QPointer<ECFillWithGradientFilter> m_filter;
    QPointer<ECGradient> m_gradient;
    QPointer<ECGradientStep> m_selectedStep;
    QList<ECDocumentCanvasViewSingleObjectTool*> m_tools;
    Drag m_drag = Drag::None;
    bool m_groupOpen = false;
};
