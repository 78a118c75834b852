// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class ECBaseObject;
class ECDocument;
class ECDocumentCanvasView;
class ECImageObject;
class ECObjectsContainer;
class ECPathBrushFilter;
class ECShadedMaterialFilter;
class QObject;
class QWidget;

// The sheets one feature opens for another: a panel asks for the line dash sheet without
// knowing the sheets feature. The application installs the implementation; until then every
// request is logged and nothing opens.
class SheetPresenter {
public:
    virtual ~SheetPresenter() = default;

    static SheetPresenter& shared();
    // Not owned; nullptr goes back to the logging stand-in.
    static void setShared(SheetPresenter* presenter);

    virtual void openSelectBrushSheet(ECPathBrushFilter* filter, const QList<ECPathBrushFilter*>& furtherFilters,
                                      QWidget* window);
    virtual void openEditLineDashSheet(const QList<QObject*>& strokes, QWidget* window);
    // The material of the filter, previewed on the filter's object.
    virtual void openEditShadedMaterialSheet(ECShadedMaterialFilter* filter, QWidget* window);
    virtual void openImageMaskingSheet(ECImageObject* image, QWidget* window);
    virtual void openImageEnhanceSheet(ECDocumentCanvasView* canvas, ECImageObject* image, QWidget* window);
    virtual void openVectorizationSheet(ECDocumentCanvasView* canvas, ECImageObject* image, QWidget* window);
    virtual void openPresetsLabSheet(const QList<ECBaseObject*>& objects, QWidget* window);
    virtual void openEditCanvasSheet(ECObjectsContainer* container, ECDocument* document, ECDocumentCanvasView* canvas,
                                     QWidget* window);
};
