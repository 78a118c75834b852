// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/styles/StylesContentViewAddFiltersView.h"

#include "controls/FilterSelectWidget.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECAppearanceHelper.h"
#include "panels/styles/StylesContentView.h"
#include "panels/styles/StylesContentViewAddFiltersViewButton.h"
#include "platform/toolkit/Popover.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QEvent>
#include <QPainter>

#include <cmath>
#include <memory>

// Builds a strip of category buttons for the filter classes that fit a single selected object, and
// opens a gallery for the category that is pressed. A rebuild asks the selection for its classes,
// groups them and makes one button for each named category. The category number travels as the
// button's tag, and the click handler uses it to look the classes up again. The class list of the
// last rebuild is remembered, so a selection notice with the same classes leaves the buttons
// alone.
StylesContentViewAddFiltersView::StylesContentViewAddFiltersView(const QRect& frame,
                                                                 StylesContentView* stylesContentView, QWidget* parent)
    : QWidget(parent)
    , m_stylesContentView(stylesContentView)
{
    setObjectName(QStringLiteral("StylesContentViewAddFiltersView"));
    setGeometry(frame);
    m_tintToken = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceChanged(); }, this);
    // Whichever window the strip is in now: the tracker reports every document window.
    m_windowConnections << connect(&WindowActivityTracker::shared(), &WindowActivityTracker::windowDidBecomeMain, this,
                                   &StylesContentViewAddFiltersView::windowStateDidChange);
    m_windowConnections << connect(&WindowActivityTracker::shared(), &WindowActivityTracker::windowDidResignMain, this,
                                   &StylesContentViewAddFiltersView::windowStateDidChange);
    updateButtons();
}

StylesContentViewAddFiltersView::~StylesContentViewAddFiltersView()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_windowConnections))
        disconnect(connection);
    // The observer block captures this, so the registration is given up before the members go.
    m_tintToken.release();
}

QList<StylesContentViewAddFiltersViewButton*> StylesContentViewAddFiltersView::buttons() const
{
    QList<StylesContentViewAddFiltersViewButton*> list;
    // An entry turns null when its button is deleted elsewhere; such entries are left out, so the
    // callers need no null test.
    for (const QPointer<StylesContentViewAddFiltersViewButton>& button : m_buttons) {
        if (button)
            list.append(button);
    }
    return list;
}

QStringList StylesContentViewAddFiltersView::filterClassesForSelection() const
{
    if (!m_stylesContentView)
        return {};
    const QList<ECBaseObject*> selection = m_stylesContentView->selectedObjects();
    // No selection, or two or more objects, gives an empty list, and an empty list hides the
    // strip.
    return selection.size() == 1 ? ECBaseFilter::filterClassesForObjects(selection) : QStringList();
}

void StylesContentViewAddFiltersView::selectedObjectsDidChange()
{
    // The panel rebuilds often (sizes are asked through a rebuild): the same classes keep the
    // buttons, so a popover anchored at one of them stays where it is.
    if (m_hasButtonsForClasses && filterClassesForSelection() == m_classesOfButtons) {
        // The visibility is set even when the buttons stay, in case the strip was shown or hidden
        // from elsewhere in the meantime.
        setHidden(m_classesOfButtons.isEmpty());
        return;
    }
    updateButtons();
}

void StylesContentViewAddFiltersView::updateButtons()
{
    for (const QPointer<StylesContentViewAddFiltersViewButton>& button : std::as_const(m_buttons)) {
        if (!button)
            continue;
        // Later: this may run from inside a button's own event.
        button->hide();
        // Taken out of the strip at once, so that only the new buttons are its children while the
        // old ones wait for their deletion.
        button->setParent(nullptr);
        button->deleteLater();
    }
    // Cleared by hand, because the guarded pointers stay set until the deferred deletion runs, and
    // buttons() would return the old buttons together with the new.
    m_buttons.clear();
    m_principalFilterCategoryToFilterClassesMap.clear();

    const QStringList classes = filterClassesForSelection();
    m_classesOfButtons = classes;
    // Tells "built for an empty list" from "not built yet"; comparing with the empty initial list
    // alone could not.
    m_hasButtonsForClasses = true;
    m_principalFilterCategoryToFilterClassesMap = ECBaseFilter::groupedFilterClassesByPrincipalCategory(classes);

    // QMap walks its keys in ascending order.
    for (auto it = m_principalFilterCategoryToFilterClassesMap.cbegin();
         it != m_principalFilterCategoryToFilterClassesMap.cend(); ++it) {
        const int category = it.key();
        const QString name = ECBaseFilter::principalCategoryNameForPrincipalCategory(category);
        // A category without a name gets no button, though its classes stay in the map.
        if (name.isEmpty())
            continue;
        QImage icon = ECBaseFilter::principalCategoryIconForPrincipalCategory(category, true);
        if (!icon.isNull()) {
            // 32 points, drawn sharp on dense screens.
            icon = icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // The ratio comes from the width, so the icon ends up 32 points wide: 128 by 64 pixels
            // is scaled to 64 by 32, the ratio is 2, and the drawn size is 32 by 16 points.
            icon.setDevicePixelRatio(icon.width() / 32.0);
        }
        // The action is looked up by name at run time, so renaming addFilterButtonClicked means
        // changing this string too. The empty frame is replaced by alignButtons below.
        auto* button = new StylesContentViewAddFiltersViewButton(
            QRect(), this, QStringLiteral("addFilterButtonClicked:"), icon, name, this);
        button->setFiresActionOnDown(true);
        button->setTag(category);
        // Qt does not show a child that is added to an already visible parent until it is asked
        // to.
        button->show();
        m_buttons.append(button);
    }
    alignButtons();
    // Follows the classes and not the buttons, the same test that selectedObjectsDidChange uses.
    setHidden(classes.isEmpty());
    update();
}

void StylesContentViewAddFiltersView::alignButtons()
{
    const QList<StylesContentViewAddFiltersViewButton*> list = buttons();
    if (list.isEmpty())
        return;
    const QRect B = rect();
    // Left edges are rounded and widths are cut down, so neighbours never overlap. Four buttons in
    // 250 points give w = 62.5: they start at 0, 63, 125 and 188, and each is 62 wide.
    const float w = float(B.width()) / float(list.size());
    for (int i = 0; i < list.size(); ++i)
        list.at(i)->setGeometry(int(std::lround(float(i) * w)), 6, int(std::floor(w)), B.height() - 12);
}

void StylesContentViewAddFiltersView::addFilterButtonClicked(QObject* sender)
{
    auto* button = qobject_cast<StylesContentViewAddFiltersViewButton*>(sender);
    if (!button)
        return;
    const int category = int(button->tag());
    // The buttons and the map are rebuilt together; a tag that the current map does not know opens
    // nothing.
    if (!m_principalFilterCategoryToFilterClassesMap.contains(category))
        return;
    openFilterDistorterWidgetForFilterClasses(m_principalFilterCategoryToFilterClassesMap.value(category), button);
}

// A window 900 high allows 700. One 300 high would allow 100 and gets the minimum of 162, as does
// a height of 0.
int StylesContentViewAddFiltersView::maximumWidgetHeightForWindowHeight(int windowHeight)
{
    // In a small floating window "height - 200" would leave nothing (or a negative size).
    return std::max(windowHeight - 200, MinimumWidgetHeight);
}

void StylesContentViewAddFiltersView::openFilterDistorterWidgetForFilterClasses(const QStringList& classes,
                                                                                QWidget* withSender)
{
    if (!m_stylesContentView || !withSender || classes.isEmpty())
        return;
    // Done before the selection is looked at, so an open widget closes even when no new one can
    // follow.
    BaseFloatingWidget::closeCurrentlyOpenWidgets();

    ECBaseObject* representative = m_stylesContentView->representativeSelectedObject();
    if (!representative)
        return;
    ECBaseObject* previewObject = representative;
    std::unique_ptr<ECRectObject> standIn;
    if (representative->contentIsTooComplexToPreview()) {
        standIn = std::make_unique<ECRectObject>(nullptr);
        standIn->setScale(QSizeF(200, 200));
        standIn->setEdgeMode(0);
        previewObject = standIn.get();
    }
    // The widget copies the preview object and keeps itself alive while open.
    auto* widget = BaseFloatingWidget::create<FilterSelectWidget>(
        classes, previewObject, m_stylesContentView->selectedObjects(), representative->objectsContainer(),
        !ECBaseFilter::areAllFilterClassesOfSameCategory(classes));

    // A panel 260 wide gives a gallery 455 wide.
    const int width = int(std::trunc(m_stylesContentView->width() * 1.75));
    QWidget* panelWindow = m_stylesContentView->window();
    const int maximumHeight
        = maximumWidgetHeightForWindowHeight(panelWindow ? panelWindow->frameGeometry().height() : 0);
    // The height is measured for this width and then capped: content 600 high in a window 700 high
    // is shown 500 high.
    const QSize size = widget->requiredSizeForEverythingVisibleForWidth(width);
    // The button is a top-down view: its maximum-Y edge is the bottom one on screen, so the
    // gallery opens downwards over the panel.
    widget->showAttachedToView(withSender, QSize(size.width() + 2, std::min(size.height(), maximumHeight)),
                               Popover::MinYEdge);
    // A widget that neither opened nor got a parent has no owner left, so it is deleted here, once
    // control is back in the event loop.
    if (!widget->isOpen() && !widget->parent())
        widget->deleteLater();
}

void StylesContentViewAddFiltersView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    const QRectF B = rect();
    painter.fillRect(B, appearance->emphasizedOpaqueBackgroundColor(active));
    QPen pen(appearance->secondLevelBackgroundSeparatorColor(active));
    pen.setWidthF(1.0);
    painter.setPen(pen);
    // Half a point above the bottom edge, so the 1 point pen fills exactly the last row: at a
    // height of 58 the line covers 57 to 58.
    const double y = B.y() + B.height() - 0.5;
    painter.drawLine(QPointF(B.x(), y), QPointF(B.x() + B.width(), y));
}

void StylesContentViewAddFiltersView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    alignButtons();
}

void StylesContentViewAddFiltersView::appearanceChanged()
{
    // Goes past the check for equal classes in selectedObjectsDidChange, because the icons are
    // fetched during a rebuild and the classes do not change with the tint.
    updateButtons();
    update();
}

void StylesContentViewAddFiltersView::windowStateDidChange(QWidget* window)
{
    // The window is compared when the signal arrives, so a strip that moves to another window
    // needs no new connections.
    if (!window || window != documentWindowOf(this))
        return;
    update();
    for (StylesContentViewAddFiltersViewButton* button : buttons())
        button->update();
}

void StylesContentViewAddFiltersView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Drawn dimmed while no window was active (a popover closing before its window takes the
    // keyboard back), it must not stay so once the window is active again.
    if (event->type() == QEvent::ActivationChange)
        update();
}
