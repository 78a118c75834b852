// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorpicker/ColorPickerView.h"
#include "core/canvas/ECGradientSingleObjectToolsModeAdaptor.h"
#include "core/filters/ECGradientDelegate.h"
#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"

#include <QPointer>
#include <QUndoStack>
#include <QWidget>

class EditGradientObjectToolsModeContentView;
class QPushButton;

// The strip of gradient steps: the gradient over a checkerboard with one knob per step to
// select and drag (snapping to common positions unless Ctrl is held), and buttons to add,
// duplicate and remove steps.
class EditGradientObjectToolsModeContentViewStepsView : public QWidget, public ECGradientDelegate {
    Q_OBJECT
public:
    static constexpr int stripHeight = 115;
    static inline const QString undoGroupLabel = QStringLiteral("Edit Gradient Tools Mode");

    EditGradientObjectToolsModeContentViewStepsView(EditGradientObjectToolsModeContentView* contentView,
                                                    QWidget* parent = nullptr);
    ~EditGradientObjectToolsModeContentViewStepsView() override;

    void teardown();

    void addStep();
    void removeStep();
    void duplicateStep();

    QRectF rectForGradient() const;
    QRectF rectForStep(ECGradientStep* step) const;
    // The step whose knob is at the point, the one drawn last winning.
    ECGradientStep* stepAtPoint(const QPointF& point) const;
    // A dragged position: clamped to 0..1, then snapped unless noSnap.
    static double snappedPosition(double position, bool noSnap);

    QPushButton* addStepButton() const { return m_addStepButton; }
    QPushButton* removeStepButton() const { return m_removeStepButton; }
    QPushButton* duplicateStepButton() const { return m_duplicateStepButton; }
    bool didOpenUndoGroup() const { return m_didOpenUndoGroup; }

    // ECGradientDelegate
    void gradientDidChange(ECGradient* gradient) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void mouseDownStepChanged();
    void layoutButtons();
    // A drag that never saw its release leaves no undo group open.
    void closeUndoGroup();
    QUndoStack* undoManager() const;

    QPointer<BaseContainerContentView> m_contentView;
    QPointer<ECGradientSingleObjectToolsModeAdaptor> m_adaptor;
    QPointer<ECGradient> m_gradient;
    QPointer<QUndoStack> m_groupStack;
    QPushButton* m_addStepButton = nullptr;
    QPushButton* m_removeStepButton = nullptr;
    QPushButton* m_duplicateStepButton = nullptr;
    bool m_didOpenUndoGroup = false;
    bool m_mouseIsDown = false;
    bool m_tornDown = false;
};

// The panel of tool mode 2: the steps strip and a colour picker for the selected step.
class EditGradientObjectToolsModeContentView : public BaseEditObjectToolsModeContainerContentView {
    Q_OBJECT
public:
    explicit EditGradientObjectToolsModeContentView(ContainerView* containerView);
    ~EditGradientObjectToolsModeContentView() override;

    static void registerPanelClass();
    static bool shouldBeAddedToContainerView(ContainerView* containerView);

    void teardown() override;
    ECGradientSingleObjectToolsModeAdaptor* gradientSingleObjectToolsModeAdaptor() const { return m_adaptor.data(); }
    void updateColorPickerView();

    QString displayName() const override;
    QSize minimumSize() const override;
    void createSubviews() override;
    void principalBackgroundColorDidChange() override;
    void frameDidChange() override;
    void didAddAsFrontView() override;

    EditGradientObjectToolsModeContentViewStepsView* stepsView() const { return m_stepsView; }
    ColorPickerView* colorPickerView() const { return m_colorPickerView; }

private:
    void selectedGradientStepDidChange();

    QPointer<ECGradientSingleObjectToolsModeAdaptor> m_adaptor;
    QPointer<EditGradientObjectToolsModeContentViewStepsView> m_stepsView;
    QPointer<ColorPickerView> m_colorPickerView;
    QMetaObject::Connection m_adaptorConnection;
    bool m_gradientPanelTornDown = false;
};
