// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a document's canvas with the styles panel (scrolling) and the embedded variant,
// the object with the most styles selected, and one filter that cannot work on it added.
// Usage: emblara-styles-preview [--dark] [-o FILE] FILE.emblara
#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/effects/ECBlurFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "panelkit/ContainerView.h"
#include "panels/styles/StylesContentView.h"
#include "platform/foundation/UserDefaults.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTimer>

// The document and settings live on main's stack and are declared before the window, so the
// widgets are destroyed before the data they show.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("dark"), QStringLiteral("Use the dark look.") });
    parser.addOption(
        { QStringLiteral("o"), QStringLiteral("Write a picture to FILE and quit."), QStringLiteral("FILE") });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The document to show."));
    parser.process(app);
    if (parser.positionalArguments().isEmpty())
        parser.showHelp(1);

    // Settings go to a file in a temporary directory that is deleted on return, so a run starts
    // without stored settings.
    QTemporaryDir home;
    UserDefaults defaults(home.path() + QStringLiteral("/defaults.ini"));
    UserDefaults::setStandard(&defaults);
    if (parser.isSet(QStringLiteral("dark")))
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    PropertyEditorView::registerValueEditorClasses();
    // The containers below are given their content views as class name strings, so the classes are
    // registered before that.
    StylesContentView::registerContentViewClasses();

    MyDocument document;
    QFile file(parser.positionalArguments().first());
    if (!file.open(QIODevice::ReadOnly)
        || !document.readFromData(file.readAll(), MyDocumentController::nativeDocumentTypeName, nullptr)) {
        qWarning("Could not read %s", qPrintable(file.fileName()));
        return 1;
    }
    ECDocument* model = document.document();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Styles"));
    auto* layout = new QHBoxLayout(&window);
    auto* canvas = new ECDocumentCanvasView;
    canvas->setDocument(model);
    auto* styles = new ContainerView;
    auto* embedded = new ContainerView;
    for (ContainerView* container : { styles, embedded }) {
        container->setFixedWidth(300);
        container->setDocumentCanvasView(canvas);
    }
    layout->addWidget(canvas, 1);
    layout->addWidget(styles);
    layout->addWidget(embedded);
    styles->setContentViewClassNames({ QStringLiteral("StylesContentView") });
    embedded->setContentViewClassNames({ QStringLiteral("EmbeddedNonScrollingStylesContentView") });
    window.resize(1500, 1000);
    window.show();

    // The strict comparison keeps the first of several equals: with filter counts 2, 5 and 5 the
    // second object wins. An object without filters can still be chosen; null remains when the
    // document holds no objects.
    ECBaseObject* chosen = nullptr;
    for (ECObjectsContainer* container : model->objectsContainers())
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects())
            if (!chosen || object->filters().size() > chosen->filters().size())
                chosen = object;
    if (chosen) {
        // A filter this object cannot use shows its warning.
        chosen->addFilter(new ECBlurFilter);
        // The selection comes after the filter is added, so the panels first meet the object with
        // the extra filter in place.
        canvas->setSelectedObjects({ chosen });
    }

    const QString output = parser.value(QStringLiteral("o"));
    if (!output.isEmpty()) {
        // The delay lets the event loop lay out and paint the window first. The captured
        // references are main's locals, which live until exec has returned.
        QTimer::singleShot(1500, &app, [&]() {
            window.grab().save(output);
            app.quit();
        });
    }
    const int result = app.exec();
    // Both containers are torn down while the canvas and the document still exist. The standard
    // defaults are then reset, because they point at a local object.
    styles->teardown();
    embedded->teardown();
    UserDefaults::setStandard(nullptr);
    return result;
}
