// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/ECPrintView.h"
#include "platform/toolkit/PrintOperation.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;
class SelectObjectsContainerWidget;

// The application's options in the print panel. Every accessor reads and writes the print
// operation's settings directly; the operation announces each change, so the panel's preview
// follows.
class MyDocumentPrintAccessoryViewController : public QObject {
    Q_OBJECT
public:
    MyDocumentPrintAccessoryViewController(PrintOperation* printOperation, ECPrintView* printView,
                                           QObject* parent = nullptr);
    ~MyDocumentPrintAccessoryViewController() override;

    PrintOperation* printOperation() const { return m_printOperation; }
    ECPrintView* printView() const { return m_printView; }
    // Built on first use; the print panel takes it over.
    QWidget* view();

    bool printCutMarks() const;
    void setPrintCutMarks(bool value);
    bool printCanvasBorder() const;
    void setPrintCanvasBorder(bool value);
    bool printBackgroundObjects() const;
    void setPrintBackgroundObjects(bool value);
    double rasterDPI() const;
    void setRasterDPI(double value);
    int copiesPerObjectContainer() const;
    void setCopiesPerObjectContainer(int value);
    int columnsPerPage() const;
    void setColumnsPerPage(int value);
    int rowsPerPage() const;
    void setRowsPerPage(int value);
    double marginsFactor() const;
    void setMarginsFactor(double value);
    QStringList objectContainerIdentifiersToPrint() const;
    void setObjectContainerIdentifiersToPrint(const QStringList& identifiers);

    static QStringList keyPathsForValuesAffectingPreview();
    QStringList localizedSummaryItems() const { return {}; }

    // The controls, for tests.
    QSpinBox* copiesField() const { return m_copies; }
    QSpinBox* columnsField() const { return m_columns; }
    QPushButton* objectContainersButton() const { return m_objectContainersButton; }
    // Shown only while an artboard prints smaller than the chosen scale.
    QLabel* reductionNote() const { return m_reductionNote; }
    // What the note tells: the smallest printed scale below the chosen one, else 0.
    double reducedPrintedScale() const;
    SelectObjectsContainerWidget* openObjectContainersWidget() const;

public slots:
    void manageObjectContainerIdentifiersToPrint(QObject* sender = nullptr);
    void manageObjectContainerIdentifiersToPrintDidCommit(QObject* widget);

private:
    void buildView();
    void showValues();
    void updateReductionNote();

    QPointer<PrintOperation> m_printOperation;
    QPointer<ECPrintView> m_printView;
    QPointer<QWidget> m_view;
    QPointer<QObject> m_openWidget;
    QCheckBox* m_cutMarks = nullptr;
    QCheckBox* m_canvasBorder = nullptr;
    QCheckBox* m_backgroundObjects = nullptr;
    QSpinBox* m_copies = nullptr;
    QSpinBox* m_columns = nullptr;
    QSpinBox* m_rows = nullptr;
    QSpinBox* m_margins = nullptr;
    QComboBox* m_rasterDPI = nullptr;
    QPushButton* m_objectContainersButton = nullptr;
    QLabel* m_reductionNote = nullptr;
    bool m_showingValues = false;
};
