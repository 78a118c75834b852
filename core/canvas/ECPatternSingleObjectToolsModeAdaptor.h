// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/filters/ECFillWithPatternFilter.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ECDocumentCanvasView;

/*
 * Tool mode 4: choosing the pattern of a pattern fill. The pattern is the filter's own
 * (undoable there). Importing an image is asked of whoever installed the import block
 * (the panel, which owns the file dialog); its completion makes a non-null pattern current.
 * No value descriptions: the panel's grid takes all the room between the bars.
 */
class ECPatternSingleObjectToolsModeAdaptor : public QObject, public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
    Q_OBJECT

public:
    using Completion = std::function<void(std::shared_ptr<ECPattern>)>;
    using ImportBlock = std::function<void(Completion)>;

    // nullptr unless the subject is a pattern fill on an object.
    static ECPatternSingleObjectToolsModeAdaptor* adaptorForSubject(ECDocumentCanvasView* canvas, QObject* subject);
    ECPatternSingleObjectToolsModeAdaptor(ECDocumentCanvasView* canvas, ECFillWithPatternFilter* filter);

    ECFillWithPatternFilter* filter() const { return m_filter.data(); }
    std::shared_ptr<ECPattern> currentPattern() const;
    // Ignored for nullptr.
    void setCurrentPattern(const std::shared_ptr<ECPattern>& pattern);

    void setImportImageAsPatternBlock(ImportBlock block) { m_importBlock = std::move(block); }
    bool hasImportImageAsPatternBlock() const { return bool(m_importBlock); }
    // Tool action: asks the installed block for a pattern (nothing without one).
    Q_INVOKABLE void importImageAsPattern();

    // ECDocumentCanvasViewSingleObjectToolsModeProtocol
    QObject* modeObject() override { return this; }
    ECBaseObject* editedObject() const override;
    QVariantList availableToolActions() const override;

signals:
    void valueChanged(const QString& key);

private:
    QPointer<ECDocumentCanvasView> m_canvas;
    QPointer<ECFillWithPatternFilter> m_filter;
    ImportBlock m_importBlock;
};
