// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPointer>

class PrintOperation;
class QComboBox;
class QPrintDialog;
class QPrintPreviewWidget;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The print panel: a live preview of the pages beside the paper size, orientation and scale,
// then the operation's accessory view, and Cancel / Print…. Print… asks for the printer in
// the system's print dialog; accepting that closes the panel as accepted.
class PrintPanel : public QDialog {
    Q_OBJECT
public:
    explicit PrintPanel(PrintOperation* operation, QWidget* parent = nullptr);

    PrintOperation* operation() const { return m_operation; }
    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    QComboBox* paperSizePopup() const { return m_paperSize; }
    QComboBox* orientationPopup() const { return m_orientation; }
    QSpinBox* scaleField() const { return m_scale; }
    QPushButton* printButton() const { return m_printButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    void setAccessoryView(QWidget* view);

    // The printer step, on the operation's printer, without a page range or selection.
    QPrintDialog* createPrintDialog(QWidget* parent);
    void updatePreview();

private:
    void fillPaperSizes();
    void showPageSettings();
    void choosePrinter();

    PrintOperation* m_operation;
    QPrintPreviewWidget* m_preview = nullptr;
    QComboBox* m_paperSize = nullptr;
    QComboBox* m_orientation = nullptr;
    QSpinBox* m_scale = nullptr;
    QVBoxLayout* m_accessoryHost = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_updatingControls = false;
};
