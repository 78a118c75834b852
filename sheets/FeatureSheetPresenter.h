// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/SheetPresenter.h"

// The sheets feature's side of SheetPresenter: makes the sheet and opens it on the window.
class FeatureSheetPresenter final : public SheetPresenter {
public:
    // Makes one the shared presenter.
    static void install();

    void openSelectBrushSheet(ECPathBrushFilter* filter, const QList<ECPathBrushFilter*>& furtherFilters,
                              QWidget* window) override;
    void openEditLineDashSheet(const QList<QObject*>& strokes, QWidget* window) override;
    void openEditShadedMaterialSheet(ECShadedMaterialFilter* filter, QWidget* window) override;
    void openImageMaskingSheet(ECImageObject* image, QWidget* window) override;
    void openImageEnhanceSheet(ECDocumentCanvasView* canvas, ECImageObject* image, QWidget* window) override;
    void openVectorizationSheet(ECDocumentCanvasView* canvas, ECImageObject* image, QWidget* window) override;
    void openPresetsLabSheet(const QList<ECBaseObject*>& objects, QWidget* window) override;
    void openEditCanvasSheet(ECObjectsContainer* container, ECDocument* document, ECDocumentCanvasView* canvas,
                             QWidget* window) override;
};
