// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/BaseEditObjectToolsModeContainerToolActionsView.h"

#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/foundation/Selector.h"
#include "platform/toolkit/WindowState.h"
#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"
#include "toolmodes/ToolsModeBarBackground.h"

#include <QDebug>
#include <QPainter>

// MARK: button

BaseEditObjectToolsModeContainerToolActionsViewButton::BaseEditObjectToolsModeContainerToolActionsViewButton(
    QWidget* parent)
    : VibrancyButton(parent)
{
    // Connected once for the button's lifetime. performAction reads the dictionary at click time,
    // so setToolActionDictionary may run before or after this.
    connect(this, &QPushButton::clicked, this, &BaseEditObjectToolsModeContainerToolActionsViewButton::performAction);
}

void BaseEditObjectToolsModeContainerToolActionsViewButton::setToolActionDictionary(const QVariantMap& dictionary)
{
    // The whole dictionary is kept, not just the title: performAction takes target and action from
    // it, and findButtonForToolAction compares it as a whole.
    m_toolActionDictionary = dictionary;
    setText(dictionary.value(QStringLiteral("title")).toString());
}

void BaseEditObjectToolsModeContainerToolActionsViewButton::performAction()
{
    // An absent "target" key gives nullptr here. The button passes itself as the argument of the
    // call, so the action can tell which button sent it.
    auto* target = m_toolActionDictionary.value(QStringLiteral("target")).value<QObject*>();
    const QString action = m_toolActionDictionary.value(QStringLiteral("actionString")).toString();
    // invokeSelector logs a missing target or method.
    invokeSelector(target, action, QVariant::fromValue<QObject*>(this));
}

// MARK: bar

BaseEditObjectToolsModeContainerToolActionsView::BaseEditObjectToolsModeContainerToolActionsView(
    const QRect& frame, BaseEditObjectToolsModeContainerContentView* contentView, QWidget* parent)
    : QWidget(parent)
    , m_contentView(contentView)
{
    setObjectName(QStringLiteral("ToolsModeToolActionsView"));
    setGeometry(frame);
    // Runs last because rebuild reads m_contentView and ends by laying out the buttons for the
    // frame set above.
    rebuild();
}

BaseEditObjectToolsModeContainerToolActionsView::~BaseEditObjectToolsModeContainerToolActionsView() { teardown(); }

// Without the panel, rebuild finds no mode and takes the list of actions as empty. Calling this
// twice does no harm, and the destructor relies on that.
void BaseEditObjectToolsModeContainerToolActionsView::teardown() { m_contentView = nullptr; }

BaseEditObjectToolsModeContainerToolActionsViewButton*
BaseEditObjectToolsModeContainerToolActionsView::findButtonForToolAction(const QVariantMap& dictionary) const
{
    for (BaseEditObjectToolsModeContainerToolActionsViewButton* button : m_toolActionButtons) {
        // Map equality covers every key and value, so an action whose title or target has changed
        // gets a new button instead of an update.
        if (button->toolActionDictionary() == dictionary)
            return button;
    }
    return nullptr;
}

// Matches the buttons to the mode's current actions: an unchanged action keeps its button, a new
// one gets one, and buttons no longer met are dropped.
void BaseEditObjectToolsModeContainerToolActionsView::rebuild()
{
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* mode = m_contentView
        ? static_cast<BaseEditObjectToolsModeContainerContentView*>(m_contentView.data())
              ->objectForSingleObjectToolsMode()
        : nullptr;
    const QVariantList actions = mode ? mode->availableToolActions() : QVariantList();
    QList<BaseEditObjectToolsModeContainerToolActionsViewButton*> met;
    for (const QVariant& entry : actions) {
        const QVariantMap dictionary = entry.toMap();
        BaseEditObjectToolsModeContainerToolActionsViewButton* button = findButtonForToolAction(dictionary);
        if (!button) {
            button = new BaseEditObjectToolsModeContainerToolActionsViewButton(this);
            button->setToolActionDictionary(dictionary);
            m_toolActionButtons.append(button);
            button->show();
        }
        met.append(button);
    }
    // Backwards, so that takeAt does not shift the indices still to be visited. deleteLater keeps
    // a button alive until control is back in the event loop, even if its own click led here.
    for (qsizetype i = m_toolActionButtons.size() - 1; i >= 0; --i) {
        if (!met.contains(m_toolActionButtons.at(i)))
            m_toolActionButtons.takeAt(i)->deleteLater();
    }
    alignViews();
}

void BaseEditObjectToolsModeContainerToolActionsView::alignViews()
{
    // In a bar 200 wide the buttons start at x 12, are 176 wide and have their tops at 12, 40 and
    // 68.
    int y = contentInset;
    for (BaseEditObjectToolsModeContainerToolActionsViewButton* button : std::as_const(m_toolActionButtons)) {
        button->setGeometry(contentInset, y, width() - contentInset - contentInset, buttonHeight);
        y += buttonStep;
    }
}

int BaseEditObjectToolsModeContainerToolActionsView::requiredHeightForWidth(int width) const
{
    (void)width;
    // Three buttons need 28 * 3 + 12 + 12 = 108. No buttons still give 24, the two insets.
    return buttonStep * int(m_toolActionButtons.size()) + contentInset + contentInset;
}

void BaseEditObjectToolsModeContainerToolActionsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button width is derived from the bar width, so each resize has to lay them out again.
    alignViews();
}

void BaseEditObjectToolsModeContainerToolActionsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintToolsModeBarBackground(painter, this, Qt::TopEdge);
}
