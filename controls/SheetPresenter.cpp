// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SheetPresenter.h"

#include <QLoggingCategory>

// Gives callers one place to ask for a sheet, whichever presenter is installed. shared() returns
// the installed presenter or else a built-in one whose open methods only log a warning. An
// implementation that leaves out one of the overrides gets that same warning for that sheet.
Q_LOGGING_CATEGORY(lcSheetPresenter, "emblara.sheets")

namespace {
// Returns the pointer by reference so that setShared() can assign through it. As a local static it
// is ready at its first use, whatever the start-up order.
SheetPresenter*& installed()
{
    static SheetPresenter* presenter = nullptr;
    return presenter;
}

void notInstalled(const char* sheet) { qCWarning(lcSheetPresenter) << "No sheets in this program to open" << sheet; }
} // namespace

SheetPresenter& SheetPresenter::shared()
{
    static SheetPresenter standIn;
    // Looked up at each call, so a reference kept by a caller does not follow a later setShared().
    SheetPresenter* presenter = installed();
    return presenter ? *presenter : standIn;
}

void SheetPresenter::setShared(SheetPresenter* presenter) { installed() = presenter; }

void SheetPresenter::openSelectBrushSheet(ECPathBrushFilter*, const QList<ECPathBrushFilter*>&, QWidget*)
{
    notInstalled("SelectBrushSheet");
}
void SheetPresenter::openEditLineDashSheet(const QList<QObject*>&, QWidget*) { notInstalled("EditLineDashSheet"); }
void SheetPresenter::openEditShadedMaterialSheet(ECShadedMaterialFilter*, QWidget*)
{
    notInstalled("EditShadedMaterialSheet");
}
void SheetPresenter::openImageMaskingSheet(ECImageObject*, QWidget*) { notInstalled("ImageMaskingSheet"); }
void SheetPresenter::openImageEnhanceSheet(ECDocumentCanvasView*, ECImageObject*, QWidget*)
{
    notInstalled("ImageEnhanceSheet");
}
void SheetPresenter::openVectorizationSheet(ECDocumentCanvasView*, ECImageObject*, QWidget*)
{
    notInstalled("VectorizationSheet");
}
void SheetPresenter::openPresetsLabSheet(const QList<ECBaseObject*>&, QWidget*) { notInstalled("PresetsLabSheet"); }
void SheetPresenter::openEditCanvasSheet(ECObjectsContainer*, ECDocument*, ECDocumentCanvasView*, QWidget*)
{
    notInstalled("EditCanvasSheet");
}
