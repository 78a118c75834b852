// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/filters/ECLineDashDescriptor.h"
#include "sheets/EditLineDashSheetDashValueView.h"
#include "sheets/EditLineDashSheetPreviewView.h"

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QPushButton>

#include <optional>

// Edits the dash pattern of strokes: a count (none for a solid line, or 1 to 8 lengths),
// one field per length and a preview. Every change is written at once to every target as
// the core's own undo step; there is no cancel.
class EditLineDashSheet : public BaseSheet {
    Q_OBJECT
public:
    static constexpr int MaximumDashLengthsCount = 8;
    static constexpr int ContentWidth = 640;
    static constexpr int ContentHeight = 250;
    static constexpr int SideInset = 24;

    // The targets answer "lineDashDescriptor" (stroke filters); the first is the reference.
    explicit EditLineDashSheet(const QList<QObject*>& objectsToEditLineDash);
    ~EditLineDashSheet() override;

    QString title() const override;

    QList<QObject*> objectsToEditLineDash() const;
    QObject* referenceObjectToEditLineDash() const { return m_reference; }
    const std::optional<ECLineDashDescriptor>& currentLineDashDescriptor() const { return m_descriptor; }

    EditLineDashSheetPreviewView* previewView() const { return m_previewView; }
    QComboBox* lineDashCountPopUpButton() const { return m_countPopUpButton; }
    QPushButton* okButton() const { return m_okButton; }
    QList<EditLineDashSheetDashValueView*> dashValueViews() const { return m_dashValueViews; }

    void lineDashCountPopUpButtonChanged();
    void dashValueViewDidChangeValueTo(EditLineDashSheetDashValueView* view, double value);
    void updatePreviewView();
    void updateDashValueViews();
    void updateForChangedLineDashDescriptor();
    Q_INVOKABLE void save(QObject* sender = nullptr);

protected:
    void interfaceDidLoad() override;
    TouchBar* makeTouchBar() override;

private:
    QList<QPointer<QObject>> m_objects;
    QPointer<QObject> m_reference;
    std::optional<ECLineDashDescriptor> m_descriptor;
    QPointer<QWidget> m_content;
    QPointer<EditLineDashSheetPreviewView> m_previewView;
    QPointer<QComboBox> m_countPopUpButton;
    QPointer<QPushButton> m_okButton;
    QList<EditLineDashSheetDashValueView*> m_dashValueViews;
};
