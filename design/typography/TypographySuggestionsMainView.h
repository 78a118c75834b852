// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGenerator.h"
#include "platform/foundation/ClassRegistry.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QToolButton;
class TypographySuggestionsBaseContentView;
class TypographySuggestionsMainView;

class TypographySuggestionsMainViewDelegate {
public:
    virtual ~TypographySuggestionsMainViewDelegate() = default;
    virtual void resultHasBeenSelectedForFurtherUse(const ECTypographyResultPtr& result,
                                                    TypographySuggestionsMainView* view)
        = 0;
};

// The typography flow: one step at a time, sliding in from the right going on and from the
// left going back.
class TypographySuggestionsMainView : public QWidget {
    Q_OBJECT
public:
    using Input = ECObjectsContainerNameTypographySuggestionsGeneratorInput;
    enum Animation { NoAnimation = 0, FromLeft = 1, FromRight = 2 };

    explicit TypographySuggestionsMainView(QWidget* parent = nullptr);
    ~TypographySuggestionsMainView() override;

    // Shows a fresh name step on top of whatever is shown.
    void setInput(Input* input);
    Input* input() const { return m_input; }
    void setDelegate(TypographySuggestionsMainViewDelegate* delegate) { m_delegate = delegate; }
    TypographySuggestionsMainViewDelegate* delegate() const { return m_delegate; }
    TypographySuggestionsBaseContentView* frontView() const { return m_frontView; }
    QList<TypographySuggestionsBaseContentView*> previousFrontViews() const { return m_previousFrontViews; }

    void pushNewFrontView(TypographySuggestionsBaseContentView* view);
    bool popFrontView();
    bool popToFirstFrontView();
    void orderInFrontView(TypographySuggestionsBaseContentView* view, int animation,
                          std::function<void(TypographySuggestionsBaseContentView*)> completion);
    void handleSelectedResultForFurtherUse(const ECTypographyResultPtr& result);
    bool isAnimating() const { return m_animating > 0; }
    void teardown();

protected:
    // Steps fill the view, as width- and height-sizable subviews would.
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<Input> m_input;
    TypographySuggestionsMainViewDelegate* m_delegate = nullptr;
    QPointer<TypographySuggestionsBaseContentView> m_frontView;
    QList<TypographySuggestionsBaseContentView*> m_previousFrontViews;
    int m_animating = 0;
};

// The base of every step: its interface file, the back and next buttons and the choice of
// the next step.
class TypographySuggestionsBaseContentView : public QWidget {
    Q_OBJECT
public:
    using Registry = ClassRegistry<TypographySuggestionsBaseContentView, TypographySuggestionsMainView*, QVariantMap>;
    using CanShow = std::function<bool(TypographySuggestionsMainView*, const QVariantMap&)>;

    TypographySuggestionsBaseContentView(TypographySuggestionsMainView* mainView, const QVariantMap& information);
    ~TypographySuggestionsBaseContentView() override;
    // Loads the interface file; called once after construction by create().
    void loadInterface();
    static TypographySuggestionsBaseContentView* create(const QString& className,
                                                        TypographySuggestionsMainView* mainView,
                                                        const QVariantMap& information);

    virtual QString interfaceName() const { return QString::fromLatin1(metaObject()->className()); }
    virtual void interfaceDidLoad();
    virtual bool hasNextButton() const { return false; }
    virtual bool hasBackButton() const { return false; }
    virtual bool hasSpacingOnRight() const { return hasNextButton(); }
    virtual bool hasSpacingOnLeft() const { return hasBackButton(); }
    virtual QVariantMap informationForNextFrontView() const { return {}; }
    virtual void willBecomeVisible();
    virtual void didBecomeVisible();
    virtual void willBeRemoved() { }
    virtual void didRemove() { m_hadBeenVisibleInThePast = true; }
    virtual void teardown();

    Q_INVOKABLE virtual bool goNext();
    Q_INVOKABLE virtual bool goBack();
    QRect rectForContent() const;
    void alignSubViews();
    void alignBackNextButtons();
    bool hadBeenVisibleInThePast() const { return m_hadBeenVisibleInThePast; }
    TypographySuggestionsMainView* mainView() const { return m_mainView; }
    QWidget* contentView() const { return m_contentView; }
    void setContentView(QWidget* view) { m_contentView = view; }
    QToolButton* nextButton() const { return m_nextButton; }
    QToolButton* backButton() const { return m_backButton; }

    static QStringList allOrderedContentViewClasses();
    // The class of the step after `view` (the first for none), or empty at the end.
    static QString nextContentViewClassForContentView(const TypographySuggestionsBaseContentView* view,
                                                      const ECTypographyResultPtr& result);
    static void registerContentViewClasses();
    // Whether a step class can show for the information the step before hands on; a class
    // without an entry always can.
    static QHash<QString, CanShow>& canShowFunctions();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildBackNextButtons();
    void fadeButtons(double to, bool animated);

    QPointer<TypographySuggestionsMainView> m_mainView;
    QPointer<QWidget> m_contentView;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_backButton = nullptr;
    bool m_hadBeenVisibleInThePast = false;
    bool m_tornDown = false;
};
