// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/FeatureSheetPresenter.h"

#include "core/filters/effects/ECShadedMaterialFilter.h"
#include "core/model/ECBaseObject.h"
#include "sheets/EditCanvasSheet.h"
#include "sheets/EditLineDashSheet.h"
#include "sheets/EditShadedMaterialSheet.h"
#include "sheets/ImageEnhanceSheet.h"
#include "sheets/ImageMaskingSheet.h"
#include "sheets/PresetsLabSheet.h"
#include "sheets/SelectBrushSheet.h"
#include "sheets/VectorizationSheet.h"

// Opens the feature sheets for callers that know only the SheetPresenter interface. The one
// presenter is a function static, so it outlives every call through the shared pointer, and
// installing again sets the same object. Each method creates a new sheet for the objects it is
// given and opens it modally on the window, without keeping a pointer to it.
void FeatureSheetPresenter::install()
{
    static FeatureSheetPresenter presenter;
    SheetPresenter::setShared(&presenter);
}

void FeatureSheetPresenter::openSelectBrushSheet(ECPathBrushFilter* filter,
                                                 const QList<ECPathBrushFilter*>& furtherFilters, QWidget* window)
{
    KTBaseSheet::create<SelectBrushSheet>(filter, furtherFilters)->openAsSheetModalForWindow(window);
}

void FeatureSheetPresenter::openEditLineDashSheet(const QList<QObject*>& strokes, QWidget* window)
{
    KTBaseSheet::create<EditLineDashSheet>(strokes)->openAsSheetModalForWindow(window);
}

void FeatureSheetPresenter::openEditShadedMaterialSheet(ECShadedMaterialFilter* filter, QWidget* window)
{
    // The filter is dereferenced right away, so it must not be null.
    auto* sheet = KTBaseSheet::create<EditShadedMaterialSheet>(filter->shadedMaterial());
    // A filter without an object leaves the preview settings alone. Otherwise the sheet also
    // learns which of the object's filters is being edited: the second one in the list gives index
    // 1.
    if (ECBaseObject* object = filter->object()) {
        sheet->setObjectToPreview(object);
        sheet->setIndexOfShaderBasedFilterInObjectToPreview(int(object->filters().indexOf(filter)));
    }
    // Set with or without an object, and like the preview settings before the sheet opens.
    sheet->setFilterToDisableChangesForShadedMaterial(filter);
    sheet->openAsSheetModalForWindow(window);
}

void FeatureSheetPresenter::openImageMaskingSheet(ECImageObject* image, QWidget* window)
{
    KTBaseSheet::create<ImageMaskingSheet>(image)->openAsSheetModalForWindow(window);
}

void FeatureSheetPresenter::openImageEnhanceSheet(ECDocumentCanvasView* canvas, ECImageObject* image, QWidget* window)
{
    // No controller is passed, so the sheet makes its own from the image's pixels.
    KTBaseSheet::create<ImageEnhanceSheet>(canvas, image)->openAsSheetModalForWindow(window);
}

void FeatureSheetPresenter::openVectorizationSheet(ECDocumentCanvasView* canvas, ECImageObject* image, QWidget* window)
{
    // The object itself: the result goes over its frame and is named after it.
    KTBaseSheet::create<VectorizationSheet>(canvas, image)->openAsSheetModalForWindow(window);
}

void FeatureSheetPresenter::openPresetsLabSheet(const QList<ECBaseObject*>& objects, QWidget* window)
{
    KTBaseSheet::create<PresetsLabSheet>(objects)->openAsSheetModalForWindow(window);
}

void FeatureSheetPresenter::openEditCanvasSheet(ECObjectsContainer* container, ECDocument* document,
                                                ECDocumentCanvasView* canvas, QWidget* window)
{
    KTBaseSheet::create<EditCanvasSheet>(container, document, canvas)->openAsSheetModalForWindow(window);
}
