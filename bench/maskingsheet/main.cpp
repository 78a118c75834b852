// SPDX-License-Identifier: GPL-3.0-or-later
// Places a generated photo-like image in a document and opens the image masking sheet on a
// plain window, in the light look or, with --dark, the dark one. --size W H picks the image
// size (1600 × 1200 by default). Closing the sheet prints whether the object got a mask.
#include "MaskingCommand.h"

#include "controls/KTBaseSheet.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/support/ECAppearanceHelper.h"
#include "sheets/ImageMaskingSheet.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(arguments.contains(QStringLiteral("--dark"))
                                                                     ? ECAppearanceHelper::GeneralTintDark
                                                                     : ECAppearanceHelper::GeneralTintLight);
    int width = 1600, height = 1200;
    const qsizetype sizeAt = arguments.indexOf(QStringLiteral("--size"));
    if (sizeAt >= 0 && sizeAt + 2 < arguments.size()) {
        width = std::max(1, arguments.at(sizeAt + 1).toInt());
        height = std::max(1, arguments.at(sizeAt + 2).toInt());
    }
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    auto* image = new ECImageObject(container);
    image->setImageRefFromPlatformImage(makePhotoLikeImage(width, height));
    container->addObject(image);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Masking sheet driver"));
    window.setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
    window.setAutoFillBackground(true);
    window.resize(1400, 900);
    window.show();
    auto* sheet = KTBaseSheet::create<ImageMaskingSheet>(image);
    QObject::connect(sheet, &QObject::destroyed, &app, [image] {
        QTextStream(stdout) << "closed; mask " << (image->maskImageRef().isNull() ? "none" : "set") << Qt::endl;
    });
    sheet->openAsSheetModalForWindow(&window);
    const int code = app.exec();
    document->teardown();
    delete document;
    return code;
}
