// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/filters/effects/ECPathStrokesBrush.h"
#include "core/filters/effects/ECPathStrokesBrushSegment.h"
#include "platform/foundation/NotificationCenter.h"
#include "sheets/EditPathStrokesBrushSheetEditView.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QPushButton>

#include "propertyeditor/PropertyEditorView.h"
#include <QScrollArea>

// The strokes of a brush, in brush order, following the brush's change notification. Holds
// weak pointers: a removed stroke of a brush without an undo stack is deleted.
class EditPathStrokesBrushSheetSegmentsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit EditPathStrokesBrushSheetSegmentsModel(ECPathStrokesBrush* brush, QObject* parent = nullptr);
    ~EditPathStrokesBrushSheetSegmentsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    ECPathStrokesBrushSegment* segmentAt(int row) const;
    int rowOfSegment(const ECPathStrokesBrushSegment* segment) const;

signals:
    // After the list of strokes changed (not for edits inside a stroke).
    void segmentsChanged();

private:
    void brushDidChange();

    QPointer<ECPathStrokesBrush> m_brush;
    QList<QPointer<ECPathStrokesBrushSegment>> m_segments;
    NotificationCenter::Token m_observation;
};

// Edits a strokes brush in place: its strokes, their points (dragged in the edit view or typed)
// and nothing else. It is given a private copy; whoever opened it reads hasBeenCanceled when
// it closes and takes the brush unless it was cancelled.
class EditPathStrokesBrushSheet : public BaseSheet {
    Q_OBJECT
public:
    // Takes over a brush that has no parent.
    explicit EditPathStrokesBrushSheet(ECPathStrokesBrush* brush);
    ~EditPathStrokesBrushSheet() override;

    QString title() const override;
    bool isResizable() const override { return true; }
    QSize minSheetSize() const override { return QSize(500, 400); }
    QSize maxSheetSize() const override { return QSize(2000, 2000); }
    QSize initialSize() const override { return QSize(700, 480); }
    void cancelOperation() override { cancel(); }

    ECPathStrokesBrush* brush() const { return m_brush; }
    ECPathStrokesBrushSegment* currentSegment() const { return m_currentSegment; }
    void setCurrentSegment(ECPathStrokesBrushSegment* segment);
    bool hasBeenCanceled() const { return m_hasBeenCanceled; }

    Q_INVOKABLE void addSegment(QObject* sender = nullptr);
    Q_INVOKABLE void removeSegment(QObject* sender = nullptr);
    Q_INVOKABLE void duplicateSegment(QObject* sender = nullptr);
    Q_INVOKABLE void addPoint(QObject* sender = nullptr);
    Q_INVOKABLE void removePoint(QObject* sender = nullptr);
    Q_INVOKABLE void save(QObject* sender = nullptr);
    Q_INVOKABLE void cancel(QObject* sender = nullptr);

    EditPathStrokesBrushSheetEditView* editView() const { return m_editView; }
    QScrollArea* editScrollArea() const { return m_scrollArea; }
    QListView* segmentsListView() const { return m_segmentsListView; }
    EditPathStrokesBrushSheetSegmentsModel* segmentsModel() const { return m_segmentsModel; }
    PropertyEditorView* pointPropertyEditorView() const { return m_pointPropertyEditorView; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    void interfaceDidLoad() override;
    TouchBar* makeTouchBar() override;

private:
    QWidget* buildContent();
    void selectSegment(ECPathStrokesBrushSegment* segment);
    void segmentsSelectionChanged();
    void segmentsChanged();
    void updateButtons();

    ECPathStrokesBrush* m_brush = nullptr;
    QPointer<ECPathStrokesBrushSegment> m_currentSegment;
    bool m_hasBeenCanceled = false;
    EditPathStrokesBrushSheetSegmentsModel* m_segmentsModel = nullptr;
    QPointer<EditPathStrokesBrushSheetEditView> m_editView;
    QPointer<QScrollArea> m_scrollArea;
    QPointer<QListView> m_segmentsListView;
    QPointer<PropertyEditorView> m_pointPropertyEditorView;
    QPointer<QPushButton> m_removeSegmentButton;
    QPointer<QPushButton> m_duplicateSegmentButton;
    QPointer<QPushButton> m_addPointButton;
    QPointer<QPushButton> m_removePointButton;
    QPointer<QPushButton> m_applyButton;
    QPointer<QPushButton> m_cancelButton;
};
