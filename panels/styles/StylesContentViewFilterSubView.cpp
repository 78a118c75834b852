// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/styles/StylesContentViewFilterSubView.h"

#include "controls/SheetPresenter.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFillWithGeneratedPatternFilter.h"
#include "core/filters/effects/ECPathBrushFilter.h"
#include "core/filters/effects/ECShadedMaterialFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "panelkit/ContainerView.h"
#include "panels/styles/StylesContentView.h"
#include "panels/styles/StylesContentViewBaseSubViewTitleButton.h"
#include "panels/styles/StylesPanelImages.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Beep.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewButton.h"

#include <QDebug>
#include <QMessageBox>
#include <QPushButton>

namespace K = ECValueDescriptionKeys;

// Shows one filter as a card of the styles panel and turns clicks on the card into changes of that
// filter. Signals from the filter and its object drive the card: a new property list rebuilds the
// editors, a change of the enabled state renews the title buttons, and a flip of validity renews
// the icon and the warning line. Editor descriptions supplied by the filter are rewritten on the
// way so that their buttons call back into this card, which then opens a sheet, starts a canvas
// tool mode or converts the style to a path. After teardown() the filter is gone, so methods test
// it before use.
StylesContentViewFilterSubView::StylesContentViewFilterSubView(const QRect& frame, StylesContentView* stylesContentView,
                                                               ECBaseFilter* filter, QWidget* parent)
    : StylesContentViewBaseSubView(frame, stylesContentView, parent)
    , m_filter(filter)
{
    if (m_filter) {
        // Read before the signals are connected, so that the first change is compared with the
        // real state and not with a default.
        m_lastValidity = m_filter->isValid();
        m_filterConnections.append(connect(m_filter, &ECBaseFilter::valueChanged, this,
                                           [this](const QString& key) { filterValueChanged(key); }));
        if (ECBaseObject* object = m_filter->object())
            m_filterConnections.append(connect(object, &ECBaseObject::valueChanged, this,
                                               [this](const QString& key) { objectValueChanged(key); }));
    }
    startObservingOwnKeys();
    didChangeValueForKey(QStringLiteral("invalidWarningString"));
    updatePropertyView();
}

StylesContentViewFilterSubView::~StylesContentViewFilterSubView() { teardown(); }

// The order matters: signals are cut first, so no change reaches a card that is half taken apart,
// and the filter is let go last, after the base class has released the editor built on it. The
// destructor calls this again, and by then the connection list is empty.
void StylesContentViewFilterSubView::teardown()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_filterConnections))
        disconnect(connection);
    m_filterConnections.clear();
    if (m_removeFilterAlert)
        m_removeFilterAlert->deleteLater();
    StylesContentViewBaseSubView::teardown();
    m_filter = nullptr;
}

ECBaseFilter* StylesContentViewFilterSubView::filter() const { return m_filter.data(); }

QObject* StylesContentViewFilterSubView::objectForCompare() const { return m_filter.data(); }

QString StylesContentViewFilterSubView::title() const
{
    return m_filter ? m_filter->displayName() : StylesContentViewBaseSubView::title();
}

QImage StylesContentViewFilterSubView::icon() const
{
    if (!m_filter)
        return QImage();
    // Validity is only judged for a filter that sits on an object; without one the card shows the
    // normal category icon, just as invalidWarningString() then gives no text.
    if (m_filter->object() && !m_filter->isValid())
        return StylesPanelImages::imageNamed(QStringLiteral("InspectorWarningSign"));
    return ECBaseFilter::principalCategoryIconForPrincipalCategory(m_filter->principalCategory(), false);
}

QString StylesContentViewFilterSubView::invalidWarningString() const
{
    if (!m_filter || !m_filter->object())
        return QString();
    QString reason;
    // Asks by class name and object because this call also delivers the reason. An empty result
    // means there is nothing to warn about.
    if (ECBaseFilter::isValidForObject(m_filter->className(), m_filter->object(), &reason))
        return QString();
    // An invalid filter always gets a line, even when its class gives no reason.
    return reason.isEmpty() ? localized(QStringLiteral("_StylesContentViewFilterSubView_InvalidFilter")) : reason;
}

// Creates the button on first use and returns the same one afterwards, so repeated calls of
// titleButtons() don't pile up children. It stays hidden until the title bar's layout takes it in.
StylesContentViewBaseSubViewTitleButton* StylesContentViewFilterSubView::deleteTitleButton()
{
    if (!m_deleteTitleButton) {
        m_deleteTitleButton = new StylesContentViewBaseSubViewTitleButton(
            StylesPanelImages::imageNamed(QStringLiteral("InspectorDeleteButton")), this);
        m_deleteTitleButton->hide();
        m_deleteTitleButton->setToolTip(localized(QStringLiteral("_StylesContentViewFilterSubView_DeleteToolTip")));
        connect(m_deleteTitleButton, &StylesContentViewBaseSubViewTitleButton::actionFired, this,
                [this] { deleteFilter(m_deleteTitleButton); });
    }
    return m_deleteTitleButton;
}

StylesContentViewBaseSubViewTitleButton* StylesContentViewFilterSubView::enableTitleButton()
{
    if (!m_enableTitleButton) {
        m_enableTitleButton = new StylesContentViewBaseSubViewTitleButton(QImage(), this);
        m_enableTitleButton->hide();
        // Switching happens on the press itself, while the delete button waits for the release, so
        // a press on delete can still be abandoned by moving off the button.
        m_enableTitleButton->setFiresActionOnMouseDown(true);
        m_enableTitleButton->setToolTip(localized(QStringLiteral("_StylesContentViewFilterSubView_EnableToolTip")));
        connect(m_enableTitleButton, &StylesContentViewBaseSubViewTitleButton::actionFired, this,
                [this] { toggleEnabled(m_enableTitleButton); });
    }
    // Chosen on every call and not just at creation: when "enabled" changes, filterValueChanged()
    // announces "titleButtons", and asking for the list again is what swaps the mask.
    const bool enabled = m_filter && m_filter->enabled();
    m_enableTitleButton->setIconMask(StylesPanelImages::imageNamed(
        enabled ? QStringLiteral("InspectorEnabledButton") : QStringLiteral("InspectorDisabledButton")));
    return m_enableTitleButton;
}

QList<StylesContentViewBaseSubViewTitleButton*> StylesContentViewFilterSubView::titleButtons()
{
    QList<StylesContentViewBaseSubViewTitleButton*> buttons = StylesContentViewBaseSubView::titleButtons();
    buttons.append(deleteTitleButton());
    buttons.append(enableTitleButton());
    return buttons;
}

void StylesContentViewFilterSubView::deleteFilter(QObject*)
{
    if (!m_filter)
        return;
    // Removal goes through the object that holds the filter; a filter without an object is left as
    // it is.
    if (ECBaseObject* object = m_filter->object())
        object->removeFilter(m_filter);
}

void StylesContentViewFilterSubView::toggleEnabled(QObject*)
{
    if (m_filter)
        m_filter->setEnabled(!m_filter->enabled());
}

// Rebuilding comes before the panel is aligned, because new editors can change the height of the
// card. Validity is looked at for every key, since any value of the filter may decide it;
// refreshValidity() drops the calls that change nothing.
void StylesContentViewFilterSubView::filterValueChanged(const QString& key)
{
    if (key == QLatin1String("propertyEditDictionaries")) {
        updatePropertyView();
        if (stylesContentView())
            stylesContentView()->alignSubViewsAnimated(true, true);
    } else if (key == QLatin1String("enabled")) {
        didChangeValueForKey(QStringLiteral("titleButtons"));
    }
    refreshValidity();
}

void StylesContentViewFilterSubView::objectValueChanged(const QString& key)
{
    // Validity depends on the object (its kind and content), which announces no "isValid".
    if (key != QLatin1String("filters"))
        refreshValidity();
}

// Announces only a flip. With a last state of true, a change that makes the filter invalid renews
// icon and warning once, and further changes that leave it invalid stop at the comparison. The new
// state is stored before the announcements, so a nested call finds it up to date.
void StylesContentViewFilterSubView::refreshValidity()
{
    if (!m_filter)
        return;
    const bool valid = m_filter->isValid();
    if (valid == m_lastValidity)
        return;
    m_lastValidity = valid;
    didChangeValueForKey(QStringLiteral("icon"));
    didChangeValueForKey(QStringLiteral("invalidWarningString"));
}

void StylesContentViewFilterSubView::updatePropertyView()
{
    if (!m_filter || !propertyEditorView())
        return;
    // Placeholders become buttons first, then the tool mode entries get their target, and the
    // filter's own extra button goes to the end of the list.
    QVariantList descriptions = prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(
        replacePlaceholderEditorsWithCardButtonsInDictionaries(m_filter->propertyEditDictionaries()), m_filter);
    if (const std::optional<QVariantList> specific = filterSpecificPropertiesForFilter(m_filter))
        descriptions.append(*specific);
    propertyEditorView()->rebuildForValueDescriptionProperties(descriptions, m_filter, false);
}

// Points each tool mode entry at enterSingleObjectMode(), however deeply it is nested: a group
// holding a group with one such entry is reached by two further calls. It works on a copy, so the
// filter's list is untouched. Each changed entry must be written back, because toMap() hands out a
// copy as well.
QVariantList
StylesContentViewFilterSubView::prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(
    const QVariantList& descriptions, QObject* forObject)
{
    QVariantList result = descriptions;
    for (int i = 0; i < result.size(); ++i) {
        QVariantMap entry = result.at(i).toMap();
        const QString editorClass = entry.value(K::PropertyEditorClassName).toString();
        if (editorClass == QLatin1String("GroupValueEditor")) {
            entry.insert(K::GroupValueDescriptionProperties,
                         prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(
                             entry.value(K::GroupValueDescriptionProperties).toList(), forObject));
            result[i] = entry;
        } else if (editorClass == QLatin1String("EnterSingleObjectsToolsModeValueEditor")) {
            entry.insert(K::Target, QVariant::fromValue(static_cast<QObject*>(this)));
            // The trailing colon stands for the sender argument, which enterSingleObjectMode()
            // needs to find the editor that was clicked. The other actions have no colon and take
            // no argument.
            entry.insert(K::Action, QStringLiteral("enterSingleObjectMode:"));
            result[i] = entry;
        }
    }
    return result;
}

// Swaps placeholder entries, inside groups too, for buttons that act on this card. An entry of
// type "EditBrushButtonPlaceholder" becomes a "ButtonValueEditor" with the action "editBrush";
// entries of other types pass through unchanged.
QVariantList StylesContentViewFilterSubView::replacePlaceholderEditorsWithCardButtonsInDictionaries(
    const QVariantList& descriptions)
{
    QVariantList result = descriptions;
    for (int i = 0; i < result.size(); ++i) {
        QVariantMap entry = result.at(i).toMap();
        if (entry.value(K::PropertyEditorClassName).toString() == QLatin1String("GroupValueEditor")) {
            entry.insert(K::GroupValueDescriptionProperties,
                         replacePlaceholderEditorsWithCardButtonsInDictionaries(
                             entry.value(K::GroupValueDescriptionProperties).toList()));
            result[i] = entry;
            continue;
        }
        const QString type = entry.value(K::PlaceholderType).toString();
        QString titleKey, action;
        if (type == QLatin1String("EditLineDashButtonPlaceholder")) {
            titleKey = QStringLiteral("_InspectorContentView_EditLineDash");
            action = QStringLiteral("editLineDash");
        } else if (type == QLatin1String("EditBrushButtonPlaceholder")) {
            titleKey = QStringLiteral("_InspectorContentView_EditBrush");
            action = QStringLiteral("editBrush");
        } else {
            continue;
        }
        // Built from scratch, so keys of the placeholder that aren't copied here are lost.
        QVariantMap replacement;
        replacement.insert(K::PropertyEditorClassName, QStringLiteral("ButtonValueEditor"));
        replacement.insert(K::Target, QVariant::fromValue(static_cast<QObject*>(this)));
        replacement.insert(K::Action, action);
        replacement.insert(K::Title, localized(titleKey));
        // Kept, so the editor is found again across rebuilds.
        if (entry.contains(K::Identifier))
            replacement.insert(K::Identifier, entry.value(K::Identifier));
        result[i] = replacement;
    }
    return result;
}

// Gives at most one extra button, and the first matching case wins. No value means that the object
// isn't a filter; an empty list means a filter that needs no button, and appending it changes
// nothing.
std::optional<QVariantList> StylesContentViewFilterSubView::filterSpecificPropertiesForFilter(QObject* object)
{
    auto* filter = qobject_cast<ECBaseFilter*>(object);
    if (!filter)
        return std::nullopt;
    auto button = [this](const QString& titleKey, const QString& action) {
        QVariantMap description;
        description.insert(K::PropertyEditorClassName, QStringLiteral("ButtonValueEditor"));
        description.insert(K::Target, QVariant::fromValue(static_cast<QObject*>(this)));
        description.insert(K::Action, action);
        description.insert(K::Title, localized(titleKey));
        return QVariantList { description };
    };
    // A shaded border is a shaded material too.
    if (qobject_cast<ECShadedMaterialFilter*>(filter))
        return button(QStringLiteral("_StylesContentViewFilterSubView_EditShadedMaterial"),
                      QStringLiteral("editShadedMaterial"));
    if (qobject_cast<ECFillWithGeneratedPatternFilter*>(filter)) {
        // The pattern can be of different kinds, so it is asked whether it accepts a path instead
        // of being tested for a class.
        QObject* pattern = objectFromVariant(filter->property("generatedPattern"));
        if (pattern && respondsToSelector(pattern, QStringLiteral("setPathRef:")))
            return button(QStringLiteral("_StylesContentViewFilterSubView_SelectClipart"),
                          QStringLiteral("editGeneratedPatternClipart"));
        // Ends the search for pattern filters, so one whose pattern takes no path isn't offered
        // the conversion to a path either.
        return QVariantList {};
    }
    if (filter->filterCanBeConvertedToPathObjectWithPlanesFromCompositor())
        return button(QStringLiteral("_StylesContentViewFilterSubView_ConvertToPath"),
                      QStringLiteral("convertFilterToPath"));
    return QVariantList {};
}

// Goes from the clicked button to its editor and on to the description, which names the object to
// edit and, if given, the mode. A sender that isn't an editor button is ignored without a message.
void StylesContentViewFilterSubView::enterSingleObjectMode(QObject* sender)
{
    auto* button = qobject_cast<PropertyEditorViewButton*>(sender);
    BaseValueEditor* editor = button ? button->associatedValueEditor() : nullptr;
    if (!editor || !stylesContentView())
        return;
    const QVariantMap description = editor->valueDescription();
    QObject* subject = objectFromVariant(description.value(K::ObjectForToolsMode));
    ECDocumentCanvasView* canvas = stylesContentView()->documentCanvasView();
    if (!subject || !canvas) {
        qWarning() << "StylesContentViewFilterSubView: the tool mode button names no object to edit";
        return;
    }
    // Tests for the key and not for the value, so a stored mode of 0 counts as given; only a
    // missing key falls back to the mode the canvas asks for.
    const int mode = description.contains(K::ToolsMode) ? description.value(K::ToolsMode).toInt()
                                                        : canvas->requestedSingleObjectToolsMode();
    if (!canvas->enterSingleObjectToolModeForObject(subject, mode))
        qWarning() << "StylesContentViewFilterSubView: the canvas refused the tool mode" << mode << "for" << subject;
}

// Prefers the window named by the panel's container, and falls back to the card's own window when
// there is no panel or container.
QWidget* StylesContentViewFilterSubView::windowToDisplaySheets() const
{
    ContainerView* container = stylesContentView() ? stylesContentView()->containerView() : nullptr;
    return container ? container->windowToDisplaySheets() : window();
}

void StylesContentViewFilterSubView::editShadedMaterial()
{
    auto* filter = qobject_cast<ECShadedMaterialFilter*>(m_filter.data());
    // Being of the right class isn't enough: the sheet is opened only when there is a material to
    // edit, otherwise the user hears a beep.
    if (!filter || !filter->shadedMaterial()) {
        beep();
        return;
    }
    SheetPresenter::shared().openEditShadedMaterialSheet(filter, windowToDisplaySheets());
}

void StylesContentViewFilterSubView::editLineDash()
{
    // Goes by the property and not by a class, so any filter with a line dash descriptor can use
    // the sheet, which takes a list of objects.
    if (!m_filter || !hasPropertyNamed(m_filter, QStringLiteral("lineDashDescriptor"))) {
        beep();
        return;
    }
    SheetPresenter::shared().openEditLineDashSheet(QList<QObject*> { m_filter.data() }, windowToDisplaySheets());
}

void StylesContentViewFilterSubView::editBrush()
{
    auto* filter = qobject_cast<ECPathBrushFilter*>(m_filter.data());
    if (!filter) {
        beep();
        return;
    }
    SheetPresenter::shared().openSelectBrushSheet(filter, {}, windowToDisplaySheets());
}

void StylesContentViewFilterSubView::editGeneratedPatternClipart()
{
    if (!m_filter || !stylesContentView())
        return;
    QObject* pattern = objectFromVariant(m_filter->property("generatedPattern"));
    ECDocumentCanvasView* canvas = stylesContentView()->documentCanvasView();
    // Repeats the test that made the button, because the pattern is read afresh at the click and
    // may no longer be the one the editors were built for.
    if (!pattern || !canvas || !respondsToSelector(pattern, QStringLiteral("setPathRef:")))
        return;
    auto* patternObject = qobject_cast<ECBaseObject*>(pattern);
    if (!patternObject || !canvas->enterSingleObjectToolModeForObject(patternObject, 6))
        qWarning() << "StylesContentViewFilterSubView: the canvas refused the clipart tool mode";
}

// Returns true once the path object is made, whatever the user then decides about the filter. The
// question is asked without blocking, so the answer comes after this method has returned.
bool StylesContentViewFilterSubView::convertFilterToPath()
{
    if (!m_filter || !stylesContentView())
        return false;
    ECBaseObject* object = m_filter->object();
    ECDocumentCanvasView* canvas = stylesContentView()->documentCanvasView();
    // Stays null if the canvas, the object, its container or the layer is absent; the conversion
    // is still tried and decides by its own result.
    ECCompositor* compositor = nullptr;
    if (canvas && object && object->objectsContainer())
        if (ECObjectsContainerLayer* layer
            = canvas->objectsContainerLayerForObjectsContainer(object->objectsContainer()))
            compositor = layer->compositor();
    if (!m_filter->convertToPathObjectUsingCompositor(compositor, canvas)) {
        // Nothing was made: the style stays as it is and nobody is asked to remove it.
        qWarning() << "StylesContentViewFilterSubView: converting" << m_filter->className()
                   << "to a path made no object";
        return false;
    }
    // At most one question is kept per card, so one left from an earlier conversion is dropped
    // before the next opens.
    if (m_removeFilterAlert)
        m_removeFilterAlert->deleteLater();
    auto* alert = new QMessageBox(window());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Question);
    alert->setText(localized(QStringLiteral(
        "_StylesContentViewFilterSubView_RemoveFilterAfterConvertToPath_RemoveFilterAfterConvertToPathMessage")));
    alert->setInformativeText(localized(QStringLiteral(
        "_StylesContentViewFilterSubView_RemoveFilterAfterConvertToPath_RemoveFilterAfterConvertToPathInformative")));
    QPushButton* remove
        = alert->addButton(localized(QStringLiteral("_StylesContentViewFilterSubView_RemoveFilterAfterConvertToPath")),
                           QMessageBox::AcceptRole);
    alert->addButton(localized(QStringLiteral("_StylesContentViewFilterSubView_DoNotRemoveFilterAfterConvertToPath")),
                     QMessageBox::RejectRole);
    alert->setDefaultButton(remove);
    // A guarded copy, since the filter may be deleted while the question is open and the pointer
    // then turns null. The owner is looked up at the click for the same reason: by then the filter
    // may have left its object.
    QPointer<ECBaseFilter> filter = m_filter;
    // The card is the context of the connection, so an answer that comes after the card is
    // destroyed does nothing.
    connect(alert, &QMessageBox::buttonClicked, this, [filter, remove](QAbstractButton* clicked) {
        if (clicked != remove || !filter)
            return;
        if (ECBaseObject* owner = filter->object())
            owner->removeFilter(filter);
    });
    // Remembered so that teardown() can take the question away together with the card.
    m_removeFilterAlert = alert;
    alert->open();
    return true;
}
