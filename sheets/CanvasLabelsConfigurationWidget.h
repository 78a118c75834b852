// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "controls/LabelsSelectionListView.h"
#include "core/canvas/ECDocumentCanvasView.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

// Chooses which labels the canvas shows on its active artboard, switches tinting by label and
// opens the labels sheet on windowForSheet. Every change is written at once and recorded by
// the core; the popover keeps no undo group.
class CanvasLabelsConfigurationWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    CanvasLabelsConfigurationWidget(ECDocumentCanvasView* documentCanvasView, QWidget* windowForSheet);
    ~CanvasLabelsConfigurationWidget() override;

    int defaultContentViewSpacing() const override { return 0; }

    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }
    QWidget* windowForSheet() const { return m_windowForSheet; }
    LabelsSelectionListView* labelsListView() const { return m_labelsListView; }
    QCheckBox* tintSelectionCheckbox() const { return m_tintSelectionCheckbox; }
    QPushButton* editLabelsButton() const { return m_editLabelsButton; }

    Q_INVOKABLE void tintSelectionCheckboxChanged(QObject* sender = nullptr);
    Q_INVOKABLE void editLabels(QObject* sender = nullptr);

protected:
    void initialize() override;
    void interfaceDidLoad() override;

private:
    static void registerInterface();
    void listViewValueChanged(const QString& key);
    ECObjectsContainer* activeObjectsContainer() const;

    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<QWidget> m_windowForSheet;
    QPointer<LabelsSelectionListView> m_labelsListView;
    QPointer<QCheckBox> m_tintSelectionCheckbox;
    QPointer<QPushButton> m_editLabelsButton;
};
