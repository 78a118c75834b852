// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MyDocument.h"

#include "app/MyDocumentPrintAccessoryViewController.h"
#include "core/export/ECPrintView.h"
#include "core/model/ECDocument.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/PrintOperation.h"

#include <QPainter>

QList<QPair<QString, QVariant>> MyDocument::printSettingsDefaults()
{
    return {
        { ECPrintView::cutMarksKey, true },
        { ECPrintView::canvasBorderKey, false },
        { ECPrintView::backgroundObjectsKey, true },
        { ECPrintView::rasterDPIKey, 300.0 },
        { ECPrintView::copiesKey, 1 },
        { ECPrintView::columnsKey, 1 },
        { ECPrintView::rowsKey, 1 },
        { ECPrintView::marginsFactorKey, 0.0 },
    };
}

PrintOperation* MyDocument::printOperationWithSettings(const QVariantMap& settings, Error* error)
{
    if (error)
        *error = Error();
    // The defaults are part of the document's print info from now on, so they are saved with
    // it; which artboards to print is never defaulted (the print view falls back itself).
    for (const auto& [key, value] : printSettingsDefaults()) {
        if (!m_printInfo.contains(key))
            m_printInfo.insert(key, value);
    }
    QVariantMap jobSettings = m_printInfo;
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        jobSettings.insert(it.key(), it.value());

    auto* printView = new ECPrintView(m_document);
    QPointer<ECPrintView> view(printView);
    auto* operation = new PrintOperation(
        jobSettings,
        [view](const QVariantMap& values, const QRectF& printable) {
            return view ? view->numberOfPages(values, printable) : 0;
        },
        [view](int index, QPainter* painter, const QVariantMap& values, const QRectF& printable) {
            if (view)
                view->drawPage(index, painter, values, printable);
        },
        this);
    operation->setResolutionFunction(&ECPrintView::printerResolution);
    printView->setParent(operation);
    printView->setPrintOperation(operation);
    operation->setWindow(windowForSheet());
    auto* accessory = new MyDocumentPrintAccessoryViewController(operation, printView, operation);
    operation->setAccessoryView(accessory->view());
    return operation;
}

void MyDocument::runPrintOperation()
{
    PrintOperation* operation = printOperationWithSettings({}, nullptr);
    operation->setShowsPrintPanel(true);
    // The panel is a window of its own: it takes the look the document window has.
    operation->printPanel()->setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
    QPointer<MyDocument> self(this);
    QPointer<PrintOperation> guard(operation);
    operation->runOperationModalForWindow(windowForSheet(), [self, guard](bool accepted, bool) {
        if (self && guard && accepted) {
            const QVariantMap chosen = guard->settings();
            if (chosen != self->m_printInfo) {
                self->m_printInfo = chosen;
                // A document made around a core document is not its delegate, so the change is
                // counted here rather than through the core.
                self->updateChangeCount(ChangeDone);
            }
        }
        if (guard)
            guard->deleteLater();
    });
}
