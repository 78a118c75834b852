// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_exportdocument.h"

#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"

#include <QUndoStack>

// Builds the two-artboard document the export tests work on, and reads single pixels back out of
// exported images. The spot constants that place the squares can also be passed to pixelAtPoint,
// so one point in artboard units serves for drawing and for checking at any export scale. The
// document travels in a unique_ptr whose deleter calls teardown() before delete, so a test must
// not delete the raw pointer itself.
void ExportDocumentDeleter::operator()(ECDocument* document) const
{
    document->teardown();
    delete document;
}

namespace {

ECBaseObject* square(const QPointF& centre, double side, const QColor& fill)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    // QRectF takes the top-left corner, hence the half side: centre (20, 20) with side 24 covers 8
    // to 32 on both axes.
    object->setFrame(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
    auto* filter = new ECFillWithColorFilter();
    filter->setColor(fill);
    object->addFilter(filter);
    return object;
}

} // namespace

ExportDocumentPtr makeExportDocument()
{
    ExportDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* primary = document->primaryObjectsContainer();
    primary->setSize(QSizeF(120, 80));
    primary->setBackgroundColor(kPrimaryBackground);
    ECLabel* a = primary->addNewLabel(QStringLiteral("A"), Qt::red);
    ECLabel* b = primary->addNewLabel(QStringLiteral("B"), Qt::green);
    ECBaseObject* red = square(kLabelledSpot, 24, kRed);
    red->setUserName(QStringLiteral("Red"));
    primary->addObject(red);
    red->setAssignedLabel(a);
    ECBaseObject* green = square(kOtherLabelSpot, 24, kGreen);
    green->setUserName(QStringLiteral("Green"));
    primary->addObject(green);
    green->setAssignedLabel(b);
    ECBaseObject* blue = square(kBackgroundObjectSpot, 24, kBlue);
    blue->setUserName(QStringLiteral("Blue"));
    primary->addObject(blue);
    blue->setIsBackgroundObject(true);
    auto* text = new ECTextObject();
    text->textContainer()->setFontFamily(QStringLiteral("DejaVu Sans"));
    text->textContainer()->setFontSize(12);
    text->textContainer()->setText(QStringLiteral("Emblara"));
    auto* ink = new ECFillWithColorFilter();
    ink->setColor(Qt::black);
    text->addFilter(ink);
    text->setFrame(QRectF(5, 62, 70, 16));
    primary->addObject(text);

    ECObjectsContainer* second = document->addNewObjectsContainer();
    second->setSize(QSizeF(100, 100));
    second->setBackgroundColor(kSecondBackground);
    // Same centre as the red square of the primary, so the colour sampled there tells which
    // artboard was exported.
    second->addObject(square(kLabelledSpot, 24, kOrange));
    // Drops any commands the setup pushed, so a test starts with nothing to undo.
    document->undoManager()->clear();
    return document;
}

QColor pixelAtPoint(const QImage& image, const QPointF& point, const QSizeF& artboardSize)
{
    // A 240 pixel wide image of a 120 point artboard maps x = 20 to pixel 40. A point on the right
    // edge gives 240 and is clamped to 239. The image must not be empty, as the upper bound would
    // then be -1.
    const int x = qBound(0, int(point.x() * image.width() / artboardSize.width()), image.width() - 1);
    const int y = qBound(0, int(point.y() * image.height() / artboardSize.height()), image.height() - 1);
    return image.pixelColor(x, y);
}
