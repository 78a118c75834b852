// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the value descriptions of a star (as the core hands them out) and a sampler of every
// editor in the property editor, in the light or the dark look. The text object
// joins when the core has it (the window lists every kind named with --kind). With -o FILE
// the window is written to FILE instead of being shown.
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECAppearanceHelper.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointF>
#include <QRectF>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace K = ECValueDescriptionKeys;

namespace {

// Values of every type the sampler's editors show.
class SamplerTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(double number MEMBER m_number NOTIFY changed)
    Q_PROPERTY(double duration MEMBER m_duration NOTIFY changed)
    Q_PROPERTY(QRectF rect MEMBER m_rect NOTIFY changed)
    Q_PROPERTY(QString text MEMBER m_text NOTIFY changed)
    Q_PROPERTY(int choice MEMBER m_choice NOTIFY changed)

public:
    using QObject::QObject;

signals:
    // One signal serves all five properties, so a listener learns that something changed but not
    // which. With MEMBER, the setter that moc generates emits it when a write brings a different
    // value.
    void changed();

private:
    double m_number = 12.5;
    // The members are reached through their property names: the keys in samplerDescriptions
    // ("number", "duration", "rect", "text", "choice") must match the Q_PROPERTY names above, not
    // the m_ names.
    double m_duration = 90.5;
    QRectF m_rect { 10, 20, 300, 200 };
    QString m_text = QStringLiteral("A short note\nover two lines");
    // Matches a tag of the pop-up sample, not a position: tag 1 belongs to "Bold".
    int m_choice = 1;
};

// Keeps each view as tall as its rows need. It holds no state, so main shares one instance among
// all columns.
class FittingDelegate : public PropertyEditorViewDelegateProtocol {
public:
    void valueInPropertyEditorViewDidChange(PropertyEditorView*, const QString&) override { }
    void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool) override
    {
        // The height depends on the width, which makeColumn has fixed at 300 before main asks for
        // the frame to change.
        view->setFixedHeight(view->requiredHeightForWidth(view->width()));
    }
};

// Builds one description map. The class name and order overwrite whatever extra holds, and so do a
// non-empty key and text, while an identifier given in extra is kept. Extra is taken by value, so
// the caller's map stays as it was.
QVariantMap sample(const QString& editorClass, int order, const QString& key, const QString& text,
                   QVariantMap extra = {})
{
    extra.insert(K::PropertyEditorClassName, editorClass);
    if (!extra.contains(K::Identifier))
        extra.insert(K::Identifier, QStringLiteral("Sampler.") + editorClass);
    extra.insert(K::Order, order);
    // An empty key or text is left out of the map instead of being stored as an empty string; the
    // headline, help and button rows have neither.
    if (!key.isEmpty())
        extra.insert(K::ValueTargetKey, key);
    if (!text.isEmpty())
        extra.insert(K::TextDescription, text);
    return extra;
}

QVariantList samplerDescriptions()
{
    // Titles and tags of the pop-up are parallel lists, so "---" takes a tag too: "Outlined" at
    // index 3 has tag 3. The second button names its own identifier because both would otherwise
    // be "Sampler.ButtonValueEditor".
    return {
        sample("HeadlineValueEditor", 100, {}, {}, { { K::Headline, QStringLiteral("Every Editor") } }),
        sample("NumberValueEditor", 90, "number", QStringLiteral("Number")),
        sample("TimeValueEditor", 80, "duration", QStringLiteral("Duration")),
        sample("RectValueEditor", 70, "rect", QStringLiteral("Frame")),
        sample("TextValueEditor", 60, "text", QStringLiteral("Note")),
        sample("PopUpValueEditor", 50, "choice", QStringLiteral("Kind"),
               { { K::PopUpMenuTitles, QStringList { "Plain", "Bold", "---", "Outlined" } },
                 { K::PopUpMenuTags, QVariantList { 0, 1, 0, 3 } } }),
        sample("LabelValueEditor", 40, {}, QStringLiteral("Status"),
               { { K::LabelString, QStringLiteral("Read-only text") } }),
        sample("HelpLabelValueEditor", 30, {}, {},
               { { K::LabelString,
                   QStringLiteral("Help texts wrap across the whole row and are set in a smaller type.") } }),
        sample("ButtonValueEditor", 20, {}, {}, { { K::Title, QStringLiteral("Edit…") } }),
        sample("ButtonValueEditor", 10, {}, {},
               { { K::Title, QStringLiteral("A full-width command button") },
                 { K::IsFullSizeButton, true },
                 { K::Identifier, "Sampler.FullButton" } }),
    };
}

// Main puts the widget into the window's row and keeps the view to fit its height later. Neither
// pointer owns anything; the Qt parents do.
struct Column {
    QWidget* widget;
    PropertyEditorView* view;
};

// Target, manager and delegate are handed on as plain pointers, so the caller has to keep them
// alive as long as the column.
Column makeColumn(const QString& title, QObject* target, const QVariantList& descriptions,
                  ECMeasurementUnitManager* manager, FittingDelegate* delegate)
{
    // Made without a parent; it gets one when main adds it to the window's layout. Heading and
    // view become its children through its own layout.
    auto* column = new QWidget;
    // Without this the column would not fill its background from the palette that main sets on it.
    column->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(title);
    heading->setContentsMargins(8, 6, 8, 0);
    layout->addWidget(heading);
    auto* view = new PropertyEditorView(target, descriptions, {}, manager);
    view->setDelegate(delegate);
    view->setFixedWidth(300);
    layout->addWidget(view);
    // Takes up the spare height, so a short column keeps its rows at the top beside a taller one.
    layout->addStretch();
    return { column, view };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ { "o", "output" }, "Write the window to FILE instead of showing it.", "FILE" });
    parser.addOption({ "look", "light (the default) or dark.", "LOOK", "light" });
    parser.addOption({ "kind", "Also show the descriptions of this object kind (repeatable).", "CLASS" });
    parser.addOption({ "unit", "Measurement unit number (0 points, 2 millimetres…).", "UNIT", "0" });
    parser.process(app);

    // Document, manager, sampler and delegate are declared before the window. Locals die in
    // reverse order, so the window and its property views go first, while what they point to still
    // exists.
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* container = document->objectsContainers().first();
    ECMeasurementUnitManager manager(document.get());
    // Text that is not a number becomes 0, which is the same as the default.
    manager.setMeasurementUnit(parser.value("unit").toInt());
    SamplerTarget sampler;
    FittingDelegate delegate;

    QStringList kinds { QStringLiteral("ECStarObject") };
    for (const QString& kind : parser.values("kind")) {
        // Names are checked before any object is made; one unknown kind ends the program with
        // status 2.
        if (!ECObjectKindRegistry::instance().contains(kind)) {
            qWarning("No object kind %s", qPrintable(kind));
            return 2;
        }
        kinds << kind;
    }
    QList<ECBaseObject*> objects;
    for (const QString& kind : kinds) {
        ECBaseObject* object = ECBaseObject::createObjectOfKind(kind, container);
        object->setPosition(QPointF(250, 250));
        container->addObject(object);
        objects << object;
    }

    // One look per window: fields read the shared look when they paint.
    const QList<int> looks { parser.value("look") == QLatin1String("dark")
                                 ? int(ECAppearanceHelper::GeneralTintDark)
                                 : int(ECAppearanceHelper::GeneralTintLight) };

    QWidget window;
    window.setWindowTitle(QStringLiteral("Property Editor"));
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QList<PropertyEditorView*> views;
    for (int tint : looks) {
        // Colours are read when editors build, so each look builds its own columns.
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(tint);
        // Read after setGeneralTint, so the palette belongs to the look the columns are built in.
        const QPalette palette = ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint();
        for (ECBaseObject* object : objects) {
            Column c = makeColumn(ECBaseObject::kindDisplayName(object->className()), object,
                                  object->propertyEditDictionaries(), &manager, &delegate);
            c.widget->setPalette(palette);
            row->addWidget(c.widget);
            views << c.view;
        }
        Column c = makeColumn(QStringLiteral("Sampler"), &sampler, samplerDescriptions(), &manager, &delegate);
        c.widget->setPalette(palette);
        row->addWidget(c.widget);
        views << c.view;
    }
    // Heights are fitted once all columns stand in the window, and before adjustSize below takes
    // its size from them.
    for (PropertyEditorView* view : views)
        view->callDelegateBecausePropertyEditorViewFrameHasToChange(false);

    if (parser.isSet("output")) {
        window.adjustSize();
        window.show();
        // Lets the pending show and layout events run, so that grab sees the finished layout.
        QCoreApplication::processEvents();
        return window.grab().save(parser.value("output")) ? 0 : 1;
    }
    window.show();
    return app.exec();
}

#include "main.moc"
