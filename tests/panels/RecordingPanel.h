// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerContentViewRegistry.h"

#include <QStringList>

// A panel that writes every hook it receives into a shared log as "Name:hook".
class RecordingPanel : public BaseContainerContentView {
    Q_OBJECT
public:
    // The log is borrowed: the panel keeps the raw pointer and never deletes it, so the list has
    // to outlive every panel that writes to it. A null log is accepted and turns recording off,
    // because record() checks the pointer first.
    RecordingPanel(ContainerView* container, const QString& name, QStringList* log)
        : BaseContainerContentView(container)
        , m_name(name)
        , m_log(log)
    {
    }

    QString name() const { return m_name; }
    // Null and empty are told apart here. Until setDisplayName() is called the title falls back to
    // m_name, but an empty, non-null string is returned as it is, which gives a panel without a
    // title.
    QString displayName() const override { return m_displayName.isNull() ? m_name : m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }

    QList<ButtonBarItemPtr> topButtonBarItems() override
    {
        // An empty list means "ask the base class", so setItems({}) hands control back to the base
        // rather than forcing an empty bar. rolloverLook() depends on this to reach the base's own
        // items.
        return m_items.isEmpty() ? BaseContainerContentView::topButtonBarItems() : m_items;
    }
    void setItems(const QList<ButtonBarItemPtr>& items)
    {
        // The list is stored before the key is announced, so that a listener which asks
        // topButtonBarItems() again in response already gets the new items.
        m_items = items;
        didChangeValueForKey(QStringLiteral("topButtonBarItems"));
    }
    QString placeholderString() const override { return m_placeholder; }
    void setPlaceholder(const QString& text)
    {
        // Same order as in setItems(): store first, then announce. A null string takes the
        // placeholder away again.
        m_placeholder = text;
        didChangeValueForKey(QStringLiteral("placeholderString"));
    }
    QSize minimumSize() const override
    {
        // A default QSize is (-1, -1) and therefore invalid, which selects the base answer. Zero
        // counts as valid, so QSize(0, 500) is reported unchanged; combinedSizes() uses just that
        // as a maximum.
        return m_minimum.isValid() ? m_minimum : BaseContainerContentView::minimumSize();
    }
    QSize maximumSize() const override
    {
        return m_maximum.isValid() ? m_maximum : BaseContainerContentView::maximumSize();
    }
    // Tests write both sizes directly. No key is announced for that, so a test has to ask for the
    // resulting size itself.
    QSize m_minimum;
    QSize m_maximum;
    // When set, createSubviews() announces a size key in the middle of being built, which lets a
    // test check that the container keeps quiet meanwhile.
    bool reportSizeWhileCreating = false;
    int createCount = 0;
    int doneClicks = 0;
    int teardownCount = 0;

    void teardown() override
    {
        // Counting and recording come before the base call, so the hook stands in the log ahead of
        // anything the base teardown may set off.
        ++teardownCount;
        record(QStringLiteral("teardown"));
        BaseContainerContentView::teardown();
    }
    void didAddToContainerView() override
    {
        record(QStringLiteral("didAddToContainerView"));
        BaseContainerContentView::didAddToContainerView();
    }

    void createSubviews() override
    {
        // The counter rises on every call and nothing here guards against a second one, so a
        // repeated build shows up as a count above 1.
        ++createCount;
        record(QStringLiteral("createSubviews"));
        if (reportSizeWhileCreating)
            didChangeValueForKey(QStringLiteral("requiredSizeForCompleteContentForWidth"));
    }
    void selectedObjectsDidChange() override { record(QStringLiteral("selectedObjectsDidChange")); }
    void objectsDidChange(const QList<ECBaseObject*>& objects, ECObjectsContainer* container,
                          ECChangeAspects aspects) override
    {
        (void)objects;
        (void)container;
        (void)aspects;
        // Only the fact of the call is logged; the arguments are dropped, so tests may pass null
        // or empty ones.
        record(QStringLiteral("objectsDidChange"));
    }
    void documentInContainerDidChange() override { record(QStringLiteral("documentInContainerDidChange")); }
    void measurementUnitManagerInContainerDidChange() override
    {
        record(QStringLiteral("measurementUnitManagerInContainerDidChange"));
    }
    void userDidBeginChangingObjects() override { record(QStringLiteral("userDidBeginChangingObjects")); }
    void userDidEndChangingObjects() override { record(QStringLiteral("userDidEndChangingObjects")); }
    void canvasDidEnterSingleObjectToolsMode() override
    {
        record(QStringLiteral("canvasDidEnterSingleObjectToolsMode"));
    }
    void canvasDidExitSingleObjectToolsMode() override { record(QStringLiteral("canvasDidExitSingleObjectToolsMode")); }
    void canvasDidEnterFocusMode() override { record(QStringLiteral("canvasDidEnterFocusMode")); }
    void canvasDidExitFocusMode() override { record(QStringLiteral("canvasDidExitFocusMode")); }
    void canvasDidChangeRootLevelObjectsForFocusMode() override
    {
        record(QStringLiteral("canvasDidChangeRootLevelObjectsForFocusMode"));
    }
    void userDataChangedInContainerView() override { record(QStringLiteral("userDataChangedInContainerView")); }
    void willAddAsFrontView() override
    {
        // The base version must still run: the shadow and top bar that rolloverLook() checks do
        // not come from this class.
        record(QStringLiteral("willAddAsFrontView"));
        BaseContainerContentView::willAddAsFrontView();
    }
    void didAddAsFrontView() override { record(QStringLiteral("didAddAsFrontView")); }
    void willRemoveAsFrontView() override { record(QStringLiteral("willRemoveAsFrontView")); }
    void didRemoveAsFrontView() override { record(QStringLiteral("didRemoveAsFrontView")); }
    void windowStateDidChange() override { record(QStringLiteral("windowStateDidChange")); }
    void windowDidEnterFullScreen() override { record(QStringLiteral("windowDidEnterFullScreen")); }
    void windowDidExitFullScreen() override { record(QStringLiteral("windowDidExitFullScreen")); }
    void principalBackgroundColorDidChange() override
    {
        record(QStringLiteral("principalBackgroundColorDidChange"));
        BaseContainerContentView::principalBackgroundColorDidChange();
    }
    void rolloverDoneButtonClicked(QObject* sender) override
    {
        (void)sender;
        // Clicks are counted and not logged, so they do not disturb tests that compare the whole
        // log.
        ++doneClicks;
    }

private:
    void record(const QString& hook)
    {
        // Panel "A" with hook "teardown" appends "A:teardown". Tests compare these strings
        // literally, so a change of format breaks their expectations.
        if (m_log)
            m_log->append(m_name + QLatin1Char(':') + hook);
    }

    QString m_name;
    QStringList* m_log = nullptr;
    QString m_displayName;
    QString m_placeholder;
    QList<ButtonBarItemPtr> m_items;
};

// Registers recording panels "A", "B", "C" and "Refusing" (which stays out of every container).
inline void registerRecordingPanels(QStringList* log)
{
    // The registry is shared by the whole process and the factories keep the log pointer, so the
    // list must stay alive for as long as panels can be created from these names.
    auto& registry = ContainerContentViewRegistry::shared();
    // The name is captured by value because the loop variable refers to a temporary list that is
    // gone when the factory runs later.
    for (const QString& name : { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") })
        registry.registerClass(
            name, [name, log](ContainerView* container) { return new RecordingPanel(container, name, log); });
    // The third argument is the condition for adding the panel. It answers false for every
    // container, so asking for "Refusing" yields no panel.
    registry.registerClass(
        QStringLiteral("Refusing"),
        [log](ContainerView* container) { return new RecordingPanel(container, QStringLiteral("Refusing"), log); },
        [](ContainerView*) { return false; });
}
