// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECPreferenceController.h"
#include "panelkit/ContainerView.h"
#include "panels/styles/StylesContentView.h"
#include "platform/foundation/UserDefaults.h"

#include <QList>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

// Filter classes F1, F2 and F3 of an unnamed category (91): F2 has two suggestions, told
// apart by their tag; F1 and F3 have none. F1 and F3 share a group, F2 has its own.
class TestFilterOne : public ECBaseFilter {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit TestFilterOne(QObject* owner = nullptr)
        : ECBaseFilter(owner)
    {
    }
    // Exposed as a Qt property, so describe() in the gallery test can read the tag from any filter
    // without knowing its C++ type.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

private:
    // Zero marks a filter made by plain construction; the suggestions registered below count from
    // 1, so the two kinds cannot be confused.
    int m_tag = 0;
};

// Inherits the tag property, while its own Q_OBJECT gives it a separate meta-object class name, by
// which the tests tell the classes apart.
class TestFilterTwo : public TestFilterOne {
    Q_OBJECT
public:
    explicit TestFilterTwo(QObject* owner = nullptr)
        : TestFilterOne(owner)
    {
    }
};

class TestFilterThree : public TestFilterOne {
    Q_OBJECT
public:
    explicit TestFilterThree(QObject* owner = nullptr)
        : TestFilterOne(owner)
    {
    }
};

// A filter that works on what lies beneath its object.
class TestBackdropFilter : public TestFilterOne {
    Q_OBJECT
public:
    explicit TestBackdropFilter(QObject* owner = nullptr)
        : TestFilterOne(owner)
    {
    }
};

// Must stay a number without a category name: categoryWithoutNameHasNoButton expects its classes
// in the strip's map but no button for them.
inline constexpr int TestFilterCategory = 91;

inline void registerTestFilters()
{
    // A function-local static runs the lambda once per process, so creating a second environment
    // does not register the classes again.
    static const bool registered = [] {
        ECFilterClassDescription one;
        one.displayNameKey = QStringLiteral("_FilterCategory_Distort"); // any existing text: "Distort"
        one.principalCategory = TestFilterCategory;
        one.groupNameKey = QStringLiteral("_FilterCategory_Fill");
        ECBaseFilter::registerFilterClass<TestFilterOne>(one);

        ECFilterClassDescription two;
        two.principalCategory = TestFilterCategory; // named by its class
        two.groupNameKey = QStringLiteral("_FilterCategory_Stroke");
        two.suggestions = [](const ECObjectsContainer*, int maximum) {
            QList<ECBaseFilter*> list;
            // The caller's maximum caps the list: 5 gives tags 1 and 2, 1 gives tag 1 alone, and 0
            // gives an empty list. The filters are created without an owner.
            for (int tag = 1; tag <= std::min(2, maximum); ++tag) {
                auto* filter = new TestFilterTwo;
                filter->setTag(tag);
                list.append(filter);
            }
            return list;
        };
        ECBaseFilter::registerFilterClass<TestFilterTwo>(two);

        ECFilterClassDescription three;
        three.principalCategory = TestFilterCategory;
        three.groupNameKey = QStringLiteral("_FilterCategory_Fill");
        ECBaseFilter::registerFilterClass<TestFilterThree>(three);

        ECFilterClassDescription backdrop;
        backdrop.principalCategory = TestFilterCategory;
        // This flag sets the class apart from the three above; the thumbnail test expects an
        // opaque backdrop for it and none for TestFilterOne.
        backdrop.dependsOnCompositorImages = true;
        ECBaseFilter::registerFilterClass<TestBackdropFilter>(backdrop);
        return true;
    }();
    (void)registered;
}

// A rectangle that takes only the filter classes of some categories.
class CategoryLimitedRect : public ECRectObject {
public:
    explicit CategoryLimitedRect(QSet<int> categories, bool tooComplex = false)
        : m_categories(std::move(categories))
        , m_tooComplex(tooComplex)
    {
    }
    // Both conditions must hold, so the category set can only narrow what ECRectObject accepts and
    // never adds a class that it refuses.
    bool supportsFilterClass(const QString& className) const override
    {
        return m_categories.contains(ECBaseFilter::principalCategoryForFilterClass(className))
            && ECRectObject::supportsFilterClass(className);
    }
    bool contentIsTooComplexToPreview() const override { return m_tooComplex; }

private:
    QSet<int> m_categories;
    // When true, the gallery is expected to preview a 200 x 200 object instead of one with this
    // object's own size.
    bool m_tooComplex = false;
};

// A document with a canvas and a container showing one styles panel.
struct StylesPanelFixture {
    // Declared first, so it is destroyed last: the canvas and the container go before the document
    // they show.
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECDocumentCanvasView canvas;
    ContainerView container;

    // Links document to canvas and canvas to container, so that a selection made on the canvas by
    // select() reaches the styles panel.
    StylesPanelFixture()
    {
        canvas.setDocument(document.get());
        container.resize(300, 700);
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ QStringLiteral("StylesContentView") });
    }
    // Undoes the links from the outside in: the container lets go first, then the canvas drops its
    // document, and only then is the document torn down. The members are destroyed after this
    // body.
    ~StylesPanelFixture()
    {
        container.teardown();
        canvas.setDocument(nullptr);
        document->teardown();
    }
    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    // Gives the object its size and position before it enters the artboard, and returns the
    // concrete type. A test that needs a size other than 100 x 100 sets it afterwards.
    template <typename Object = ECRectObject> Object* add(Object* object, const QPointF& position = QPointF(100, 100))
    {
        object->setScale(QSizeF(100, 100));
        object->setPosition(position);
        artboard()->addObject(object);
        return object;
    }
    ECRectObject* addRect(const QPointF& position = QPointF(100, 100)) { return add(new ECRectObject, position); }
    // Null if the front view is of another class.
    StylesContentView* panel() const { return qobject_cast<StylesContentView*>(container.currentFrontContentView()); }
    void select(const QList<ECBaseObject*>& objects) { canvas.setSelectedObjects(objects); }
};

// A temporary preferences store without animations, with the test filters registered.
struct FilterSelectTestEnvironment {
    FilterSelectTestEnvironment()
        : defaults(std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini"))))
    {
        // The controller receives a bare pointer, while this struct keeps ownership of the store.
        ECPreferenceController::setStandardUserDefaults(defaults.get());
        defaults->setValue(ECPreferenceController::AnimateGUIKey, false);
        registerTestFilters();
    }
    // Runs before the members are destroyed, so the controller no longer points to the store when
    // that is freed.
    ~FilterSelectTestEnvironment() { ECPreferenceController::setStandardUserDefaults(nullptr); }
    // Must stay above defaults: members are initialised in declaration order, and the store's path
    // is built from this directory. In reverse order, the store is gone before the directory is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
};
