// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorsadjust/ObjectsContainerColorsAdjustView.h"

#include "controls/VibrancyPopUpButton.h"
#include "controls/colorpicker/ColorPickerColorCollectionView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustViewColorView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustViewDelegate.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTTextDrawingHelper.h"

#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"
#include <QUndoStack>

#include <QMetaProperty>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

// Shows swatches for the colours used on an artboard, in the chosen order, and highlights the
// objects that use the hovered one. Document colours come from the colours container; plain
// colours of styles are gathered from the objects' filters and join an equal swatch or get their
// own. Changes in the container, its objects or the undo stack go through scheduleRebuild(), whose
// timer leads to one rebuild() that deletes the swatches, makes new ones, lays them out with
// align() and tells the delegate. After teardown() rebuilds do nothing.
const QString ObjectsContainerColorsAdjustView::SortingDefaultsKey
    = QStringLiteral("ObjectsContainerColorsAdjustViewSorting");

namespace {
// A style's own plain colour (a shadow's, a glow's, an overlay's): its "color" property.
// A style holding colour handles (a fill) shows its colours as document colours already.
QMetaProperty plainColorProperty(const ECBaseFilter* filter)
{
    if (!ECColorSlot::slotsWithin(filter).isEmpty())
        return {};
    const QMetaObject* meta = filter->metaObject();
    const int index = meta->indexOfProperty("color");
    const QMetaProperty property = index >= 0 ? meta->property(index) : QMetaProperty();
    // An invalid property is returned when the style has no such property, or one that is
    // read-only or not a QColor; callers test isValid().
    return property.isValid() && property.isWritable() && property.metaType().id() == QMetaType::QColor
        ? property
        : QMetaProperty();
}

// The pop-up's frame: 136 × 16, 4 points in from the right and 5 down from the top.
QRect sortingPopupFrame(int width) { return QRect(width - 140, 5, 136, 16); }

// A borderless pop-up: its title right-aligned, followed by a small chevron.
void drawBorderlessPopUp(QComboBox* popup)
{
    QPainter painter(popup);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = popup->rect();
    const QColor color
        = popup->palette().color(popup->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    constexpr double chevronWidth = 7.0;
    // In the pop-up's width of 136 the title ends at 124 and the chevron runs from 128 to 135,
    // which leaves 4 points between them.
    const QRectF textRect = bounds.adjusted(0, 0, -(chevronWidth + 5.0), 0);
    KTTextDrawingHelper::drawString(&painter, popup->currentText(), textRect, popup->font(), color,
                                    KTTextDrawingHelper::AlignRight, KTTextDrawingHelper::TruncateTail);
    const double x = bounds.right() - chevronWidth - 1.0;
    const double y = bounds.center().y() - 1.5;
    QPainterPath chevron;
    chevron.moveTo(x, y);
    chevron.lineTo(x + chevronWidth / 2.0, y + 3.5);
    chevron.lineTo(x + chevronWidth, y);
    painter.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

// One column per 40 points of usable width, and at least one so that narrow views neither
// divide by zero nor loop.
int columnsForUsableWidth(float usableWidth)
{
    // A usable width of 296 gives 7.4 and so 7 columns; 30 gives 0.75, which is floored to 0 and
    // raised to 1.
    const int columns = int(std::floor(0.025f * usableWidth));
    return std::max(1, columns);
}
}

ObjectsContainerColorsAdjustView::ObjectsContainerColorsAdjustView(const QRect& frame,
                                                                   ECObjectsContainer* andObjectsContainer,
                                                                   ECDocumentCanvasView* andDocumentCanvasView,
                                                                   QWidget* parent)
    : QWidget(parent)
    , m_objectsContainer(andObjectsContainer)
    , m_colorsContainer(andObjectsContainer ? andObjectsContainer->colorsContainer() : nullptr)
    , m_documentCanvasView(andDocumentCanvasView)
{
    setGeometry(frame);

    m_sortingPopupButton = new VibrancyPopUpButton(this);
    m_sortingPopupButton->setObjectName(QStringLiteral("ObjectsContainerColorsAdjustViewSortingPopUp"));
    m_sortingPopupButton->setFrame(false);
    m_sortingPopupButton->setFocusPolicy(Qt::NoFocus);
    QFont popupFont = m_sortingPopupButton->font();
    popupFont.setPixelSize(10);
    m_sortingPopupButton->setFont(popupFont);
    // Lets eventFilter() take over the pop-up's painting.
    m_sortingPopupButton->installEventFilter(this);
    const std::pair<const char*, int> items[] = {
        { "_ObjectsContainerColorsAdjustView_Sorting_ByUsage", SortingByUsage },
        { "_ObjectsContainerColorsAdjustView_Sorting_ByHue", SortingByHue },
        { "_ObjectsContainerColorsAdjustView_Sorting_BySaturation", SortingBySaturation },
        { "_ObjectsContainerColorsAdjustView_Sorting_ByLightness", SortingByLightness },
    };
    // The tag travels as item data, so the order is looked up by tag and not by the item's
    // position.
    for (const auto& [key, tag] : items)
        m_sortingPopupButton->addItem(localized(QString::fromLatin1(key)), tag);
    m_sortingPopupButton->setGeometry(sortingPopupFrame(width()));
    // activated is raised by a user's choice only. setCurrentIndex() in selectSortingItem() does
    // not raise it, so setSorting() cannot loop back here.
    connect(m_sortingPopupButton, &QComboBox::activated, this, [this] { sortingPopupDidChange(m_sortingPopupButton); });

    m_rebuildTimer.setSingleShot(true);
    m_rebuildTimer.setInterval(RebuildDelayMilliseconds);
    connect(&m_rebuildTimer, &QTimer::timeout, this, &ObjectsContainerColorsAdjustView::rebuild);

    if (m_colorsContainer) {
        m_connections << connect(m_colorsContainer, &ECColorsContainer::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("colors"))
                scheduleRebuild();
        });
        // Objects and styles leaving (an undone addition) or coming back take their colours
        // along; so do undo and redo of anything else.
        if (m_objectsContainer) {
            m_connections << connect(m_objectsContainer, &ECObjectsContainer::objectsWereAdded, this,
                                     [this] { scheduleRebuild(); })
                          << connect(m_objectsContainer, &ECObjectsContainer::objectsWereRemoved, this,
                                     [this] { scheduleRebuild(); });
        }
        // Pushing a new command raises indexChanged as well, so ordinary edits also lead to a
        // rebuild.
        if (QUndoStack* stack = m_colorsContainer->undoManager())
            m_connections << connect(stack, &QUndoStack::indexChanged, this, [this] { scheduleRebuild(); });
        // Gone with its artboard: the swatches go too.
        m_connections << connect(m_colorsContainer, &QObject::destroyed, this, [this] { scheduleRebuild(); });
    }
    WindowActivityTracker& tracker = WindowActivityTracker::shared();
    auto windowStateDidChange = [this](QWidget* window) {
        // The background depends on whether the window is active, so a change of this view's own
        // document window needs a repaint and other windows do not matter.
        if (window && documentWindowOf(this) == window)
            update();
    };
    m_connections << connect(&tracker, &WindowActivityTracker::windowDidBecomeMain, this, windowStateDidChange)
                  << connect(&tracker, &WindowActivityTracker::windowDidResignMain, this, windowStateDidChange);

    // The saved order wins; without one the first item's tag is used. A saved tag that no item has
    // is kept as it is, which leaves the pop-up blank and the list empty.
    UserDefaults* defaults = UserDefaults::standard();
    if (defaults && defaults->contains(SortingDefaultsKey))
        m_sorting = defaults->intValue(SortingDefaultsKey, SortingByUsage);
    else
        m_sorting = m_sortingPopupButton->itemData(0).toInt();
    selectSortingItem(m_sorting);

    // No delegate can be set yet, so this first rebuild is not announced to the host.
    rebuild();
}

ObjectsContainerColorsAdjustView::~ObjectsContainerColorsAdjustView() { teardown(); }

void ObjectsContainerColorsAdjustView::teardown()
{
    if (m_tornDown)
        return;
    // Set first, so that a rebuild asked for while the swatches are being deleted is refused. A
    // second call, such as the destructor's after an explicit one, returns above.
    m_tornDown = true;
    m_rebuildTimer.stop();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    removeAllColorViews();
    setHighlightedObjects({});
}

// True when at least one colour of the container is in use; a missing container or colours
// container gives false.
bool ObjectsContainerColorsAdjustView::canShowObjectsContainerColorsAdjustViewInObjectsContainer(
    const ECObjectsContainer* container)
{
    return container && container->colorsContainer()
        && !ColorPickerColorCollectionView::colorsInUse(container->colorsContainer()->colors()).isEmpty();
}

// Counts the swatches of the last rebuild, so the answer changes with each one. Width 300 leaves
// 296 usable and holds 7 columns, so 10 swatches need 2 rows below the header.
int ObjectsContainerColorsAdjustView::requiredHeightForWidth(int width, int withMaximumHeight) const
{
    const int columns = columnsForUsableWidth(float(width) - 4.0f);
    const auto count = float(m_colorViews.size());
    float height = std::ceil(count / float(columns)) * float(RowHeight) + float(HeaderHeight);
    // Whole rows come off until the height fits the maximum; computed rather than looped.
    if (height > float(withMaximumHeight)) {
        // Rounded up: missing the maximum by a single point costs a whole row, so that no row is
        // cut through.
        const float rowsToDrop = std::ceil((height - float(withMaximumHeight)) / float(RowHeight));
        height -= rowsToDrop * float(RowHeight);
    }
    // The header's height is kept even when the maximum is smaller.
    return std::max(HeaderHeight, int(height));
}

// Without a value there is no restriction; an empty set is a restriction that matches nothing and
// empties the list. The pointers in the set are compared by address and not followed. An equal set
// is skipped to spare a rebuild.
void ObjectsContainerColorsAdjustView::setOnlyShowColorsReferencingObjects(
    const std::optional<QSet<ECBaseObject*>>& objects)
{
    if (objects == m_onlyShowColorsReferencingObjects)
        return;
    m_onlyShowColorsReferencingObjects = objects;
    rebuild();
}

// Changes the order for this view without saving it; sortingPopupDidChange() saves what the user
// picks.
void ObjectsContainerColorsAdjustView::setSorting(int sorting)
{
    m_sorting = sorting;
    selectSortingItem(sorting);
    rebuild();
}

void ObjectsContainerColorsAdjustView::selectSortingItem(int sorting)
{
    if (!m_sortingPopupButton)
        return;
    // An unknown tag selects nothing.
    m_sortingPopupButton->setCurrentIndex(m_sortingPopupButton->findData(sorting));
}

void ObjectsContainerColorsAdjustView::sortingPopupDidChange(QObject*)
{
    const int index = m_sortingPopupButton->currentIndex();
    if (index < 0)
        return;
    const int tag = m_sortingPopupButton->itemData(index).toInt();
    setSorting(tag);
    if (UserDefaults* defaults = UserDefaults::standard())
        defaults->setValue(SortingDefaultsKey, tag);
}

QList<ECColor*> ObjectsContainerColorsAdjustView::colorsForSorting(int sorting) const
{
    if (!m_colorsContainer)
        return {};
    switch (sorting) {
    case SortingByUsage:
        return ColorPickerColorCollectionView::colorsInUse(m_colorsContainer->colorsSortedByUsage());
    case SortingByHue:
        return ColorPickerColorCollectionView::colorsInUse(m_colorsContainer->colorsSortedByHue());
    case SortingBySaturation:
        return ColorPickerColorCollectionView::colorsInUse(m_colorsContainer->colorsSortedBySaturation());
    case SortingByLightness:
        return ColorPickerColorCollectionView::colorsInUse(m_colorsContainer->colorsSortedByLightness());
    default:
        return {};
    }
}

// A colour passes when an object using it is in the restriction or lies in a group that is. With a
// restriction to one group, the fill colour of a rectangle inside that group is shown, although
// the rectangle itself is not in the set.
bool ObjectsContainerColorsAdjustView::colorIsShownUnderRestriction(const ECColor* color) const
{
    if (!m_onlyShowColorsReferencingObjects)
        return true;
    const QSet<ECBaseObject*>& restriction = *m_onlyShowColorsReferencingObjects;
    const QSet<ECBaseObject*> referencing = color->findReferencingBaseObjectsOfColor();
    for (ECBaseObject* object : referencing) {
        if (restriction.contains(object))
            return true;
        // A restriction to a group takes in the colours of its members.
        const QList<ECGroupObject*> groups = object->allEnclosingGroupObjects();
        for (ECGroupObject* group : groups) {
            if (restriction.contains(static_cast<ECBaseObject*>(group)))
                return true;
        }
    }
    return false;
}

void ObjectsContainerColorsAdjustView::scheduleRebuild()
{
    if (m_tornDown)
        return;
    // Restarting the timer coalesces a burst of changes into one rebuild.
    m_rebuildTimer.start();
}

// Deletes the swatches at once, so a swatch must not cause this from within its own event handler.
// scheduleRebuild() puts the work off to the event loop instead.
void ObjectsContainerColorsAdjustView::removeAllColorViews()
{
    // The members are emptied before the deletions, so that a call back into this view from a
    // swatch being deleted meets empty lists.
    const QList<QPointer<ObjectsContainerColorsAdjustViewColorView>> views = m_colorViews;
    m_colorViews.clear();
    m_currentlyHoveredColorViews.clear();
    for (const QPointer<ObjectsContainerColorsAdjustViewColorView>& view : views)
        delete view.data();
    m_effectFilters.clear();
    // Deleted after the swatches that show them, and after the map that uses the same pointers as
    // keys.
    qDeleteAll(m_effectColors);
    m_effectColors.clear();
}

// The rule of colorIsShownUnderRestriction(), applied to the object that carries a style: it or a
// group around it must be in the set.
bool ObjectsContainerColorsAdjustView::objectIsShownUnderRestriction(ECBaseObject* object) const
{
    if (!m_onlyShowColorsReferencingObjects)
        return true;
    if (m_onlyShowColorsReferencingObjects->contains(object))
        return true;
    const QList<ECGroupObject*> groups = object->allEnclosingGroupObjects();
    return std::any_of(groups.cbegin(), groups.cend(), [this](ECGroupObject* group) {
        return m_onlyShowColorsReferencingObjects->contains(static_cast<ECBaseObject*>(group));
    });
}

// Groups the styles by colour value, in the order in which the values are first met. A black
// shadow, a red glow and a second black shadow give two entries: black with both shadows, then
// red. QRgb has 8 bits a channel, alpha included, so colours that differ by less count as one,
// while the same red at another alpha is an entry of its own.
QList<QPair<QRgb, QList<ECBaseFilter*>>> ObjectsContainerColorsAdjustView::effectColorsInUse() const
{
    QList<QPair<QRgb, QList<ECBaseFilter*>>> result;
    if (!m_objectsContainer)
        return result;
    // Maps a value to its index in the result, so that a later filter with that value joins the
    // entry without a search.
    QHash<QRgb, qsizetype> slotOfValue;
    for (ECBaseObject* object : m_objectsContainer->allObjectsIncludingSubObjects()) {
        if (!object || !objectIsShownUnderRestriction(object))
            continue;
        for (ECBaseFilter* filter : object->filters()) {
            const QMetaProperty property = filter ? plainColorProperty(filter) : QMetaProperty();
            if (!property.isValid())
                continue;
            const QColor color = property.read(filter).value<QColor>();
            if (!color.isValid())
                continue;
            const QRgb value = color.rgba();
            const auto slot = slotOfValue.constFind(value);
            if (slot == slotOfValue.constEnd()) {
                slotOfValue.insert(value, result.size());
                result.append({ value, { filter } });
            } else {
                result[*slot].second.append(filter);
            }
        }
    }
    return result;
}

// Styles deleted since the last rebuild are left out, so callers need not test for null. A colour
// without such styles gives an empty list.
QList<ECBaseFilter*> ObjectsContainerColorsAdjustView::effectFiltersOfColor(const ECColor* color) const
{
    QList<ECBaseFilter*> filters;
    for (const QPointer<ECBaseFilter>& filter : m_effectFilters.value(color))
        if (filter)
            filters.append(filter);
    return filters;
}

// Recolours the plain-coloured styles behind a swatch. The property is looked up afresh for each
// filter, and a filter that already has the value is not written again.
void ObjectsContainerColorsAdjustView::writeColorToEffectFilters(const ECColor* color, const QColor& value)
{
    for (ECBaseFilter* filter : effectFiltersOfColor(color)) {
        const QMetaProperty property = plainColorProperty(filter);
        if (property.isValid() && property.read(filter).value<QColor>() != value)
            property.write(filter, value);
    }
}

void ObjectsContainerColorsAdjustView::rebuild()
{
    // This run covers whatever the timer was still waiting for.
    m_rebuildTimer.stop();
    if (m_tornDown)
        return;
    removeAllColorViews();
    QList<ECColor*> colors;
    for (ECColor* color : colorsForSorting(m_sorting)) {
        if (color && colorIsShownUnderRestriction(color))
            colors.append(color);
    }
    // Shadows, glows and overlays keep a plain colour of their own: a value no shown colour
    // has gets a swatch of its own, after the document's colours; an equal one joins that
    // colour's swatch. Either way editing the swatch recolours those styles.
    if (m_objectsContainer) {
        QList<ECColor*> effectOnly;
        for (const auto& [value, filters] : effectColorsInUse()) {
            const QColor platform = QColor::fromRgba(value);
            ECColor* owner = nullptr;
            for (ECColor* color : std::as_const(colors)) {
                // Compared as 8-bit values, the form in which effectColorsInUse() grouped them.
                // The first shown colour that matches takes the styles.
                if (color->platformColor().rgba() == value) {
                    owner = color;
                    break;
                }
            }
            if (!owner) {
                // Belongs to this view and is made without a container; removeAllColorViews()
                // deletes it after its swatch.
                owner = new ECColor(nullptr);
                owner->setFromPlatformColor(platform);
                m_effectColors.append(owner);
                effectOnly.append(owner);
            }
            // Filled for document colours as well as for the ones made here, so
            // effectFiltersOfColor() works for either kind.
            QList<QPointer<ECBaseFilter>>& listed = m_effectFilters[owner];
            for (ECBaseFilter* filter : filters)
                listed.append(filter);
        }
        // Hue, saturation and lightness sort upwards; Qt gives a grey the hue -1, so greys come
        // before the reds. By usage the measure is 0 for each colour, and the stable sort keeps
        // the order in which the values were met.
        const auto measure = [this](const ECColor* color) {
            const QColor c = color->platformColor();
            switch (m_sorting) {
            case SortingByHue:
                return c.hslHueF();
            case SortingBySaturation:
                return c.hslSaturationF();
            case SortingByLightness:
                return c.lightnessF();
            default:
                return 0.0f;
            }
        };
        // An unknown order leaves the effect colours out too, in line with the empty list from
        // colorsForSorting().
        if (m_sorting == SortingByUsage || m_sorting == SortingByHue || m_sorting == SortingBySaturation
            || m_sorting == SortingByLightness) {
            std::stable_sort(effectOnly.begin(), effectOnly.end(),
                             [&measure](const ECColor* a, const ECColor* b) { return measure(a) < measure(b); });
            colors.append(effectOnly);
        }
    }
    for (ECColor* color : std::as_const(colors)) {
        // The size is only a start; align() sets the real one.
        auto* view = new ObjectsContainerColorsAdjustViewColorView(QRect(0, 0, 32, 32), color, this);
        m_colorViews.append(view);
    }
    align();
    // The hovered list was emptied together with the old swatches, so a highlight they caused ends
    // here.
    updateHighlightedObjects();
    // Told last, when the swatches are in place and requiredHeightForWidth() counts the new ones.
    if (ObjectsContainerColorsAdjustViewDelegate* host = delegate())
        host->objectsContainerColorsAdjustViewDidRebuild(this);
}

void ObjectsContainerColorsAdjustView::align()
{
    // Laid out bottom-up as the design gives it (y up), then flipped into widget coordinates.
    const int boundsHeight = height();
    const float usable = float(width()) - 4.0f;
    // The lower edge of the row's cell, counted from the view's bottom. Once flipped, the first
    // row's lower edge lies 64 points below the top whatever the height, so a taller view adds
    // rows without moving the first.
    float y = float(boundsHeight) - 64.0f;
    const int columns = columnsForUsableWidth(usable);
    // At width 300 the usable 296 make 7 cells of about 42.3; the swatch width is floored to 42,
    // less 4 for the margins. x keeps the fraction, so rounding does not add up along the row.
    const float cell = usable / float(columns);
    const int swatchWidth = int(std::floor(cell));
    float x = 2.0f;
    bool rowsRemain = y > 0.0f;
    for (const QPointer<ObjectsContainerColorsAdjustViewColorView>& view : std::as_const(m_colorViews)) {
        if (!view)
            continue;
        // Swatches that do not fit are hidden but stay in m_colorViews, so they still count in
        // requiredHeightForWidth() and come back when the view grows.
        if (!rowsRemain || swatchWidth - 4 <= 0) {
            view->hide();
            continue;
        }
        const int flooredY = int(std::floor(y));
        view->setGeometry(int(std::floor(x)) + 2, boundsHeight - flooredY - RowHeight + 2, swatchWidth - 4,
                          RowHeight - 4);
        view->show();
        x += cell;
        // x starts at 2, so after the last column it stands at about 2 past the usable width. At
        // width 300 that is 298 against 296, while after six of the seven cells it is about 256
        // and the row goes on.
        if (x > usable) {
            x = 2.0f;
            y -= float(RowHeight);
            if (y <= 0.0f)
                rowsRemain = false;
        }
    }
}

// For the host to call before it takes the view away; teardown() itself makes neither of these
// calls.
void ObjectsContainerColorsAdjustView::willBeRemoved()
{
    // An open picker ends first, so that its colours are no longer held back.
    for (const QPointer<ObjectsContainerColorsAdjustViewColorView>& view : std::as_const(m_colorViews)) {
        if (view)
            view->closeColorPickerWidget();
    }
    if (m_colorsContainer)
        m_colorsContainer->cleanUp();
}

void ObjectsContainerColorsAdjustView::addCurrentlyHoveredColorView(
    ObjectsContainerColorsAdjustViewColorView* colorView)
{
    if (!colorView)
        return;
    // A repeated enter must not list a swatch twice, since updateHighlightedObjects() looks for
    // exactly one entry.
    if (!m_currentlyHoveredColorViews.contains(colorView))
        m_currentlyHoveredColorViews.append(colorView);
    updateHighlightedObjects();
}

void ObjectsContainerColorsAdjustView::removeCurrentlyHoveredColorView(
    ObjectsContainerColorsAdjustViewColorView* colorView)
{
    m_currentlyHoveredColorViews.removeAll(colorView);
    updateHighlightedObjects();
}

void ObjectsContainerColorsAdjustView::updateHighlightedObjects()
{
    m_currentlyHoveredColorViews.removeAll(nullptr);
    QList<ECBaseObject*> objects;
    // If a swatch is entered before the last one is left, two are listed; nothing is highlighted
    // until just one remains.
    if (m_currentlyHoveredColorViews.size() == 1) {
        if (ECColor* color = m_currentlyHoveredColorViews.first()->color()) {
            // A set, so an object that uses the colour both in a fill and in a shadow is
            // highlighted once.
            QSet<ECBaseObject*> referencing = color->findReferencingBaseObjectsOfColor();
            for (ECBaseFilter* filter : effectFiltersOfColor(color))
                if (ECBaseObject* object = filter->object())
                    referencing.insert(object);
            objects = QList<ECBaseObject*>(referencing.cbegin(), referencing.cend());
        }
    }
    setHighlightedObjects(objects);
}

void ObjectsContainerColorsAdjustView::setHighlightedObjects(const QList<ECBaseObject*>& objects)
{
    // Clears only what this view highlighted, leaving other highlights alone.
    if (objects.isEmpty() && !m_highlighting)
        return;
    // Remembers whether the canvas was given a highlight from here, so that the next empty list
    // clears it and further empty ones are ignored.
    m_highlighting = !objects.isEmpty();
    if (m_documentCanvasView)
        m_documentCanvasView->setObjectsToHighlightIfNoneIsUnderMouse(objects);
}

ECObjectsContainer* ObjectsContainerColorsAdjustView::objectsContainer() const { return m_objectsContainer.data(); }

ECColorsContainer* ObjectsContainerColorsAdjustView::colorsContainer() const { return m_colorsContainer.data(); }

ECDocumentCanvasView* ObjectsContainerColorsAdjustView::documentCanvasView() const
{
    return m_documentCanvasView.data();
}

ObjectsContainerColorsAdjustViewDelegate* ObjectsContainerColorsAdjustView::delegate() const
{
    // A delegate that is a QObject reads as nullptr once it is deleted. Any other kind is returned
    // unchecked, so it has to be taken off with setDelegate(nullptr) before it goes.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void ObjectsContainerColorsAdjustView::setDelegate(ObjectsContainerColorsAdjustViewDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    // Tells a delegate that is no QObject from one that has been deleted, as m_delegateObject is
    // null in both cases.
    m_delegateIsObject = m_delegateObject != nullptr;
}

void ObjectsContainerColorsAdjustView::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void ObjectsContainerColorsAdjustView::setDrawsTopSeparator(bool draws)
{
    if (draws == m_drawsTopSeparator)
        return;
    m_drawsTopSeparator = draws;
    update();
}

void ObjectsContainerColorsAdjustView::setDrawsBottomSeparator(bool draws)
{
    if (draws == m_drawsBottomSeparator)
        return;
    m_drawsBottomSeparator = draws;
    update();
}

QList<ObjectsContainerColorsAdjustViewColorView*> ObjectsContainerColorsAdjustView::colorViews() const
{
    QList<ObjectsContainerColorsAdjustViewColorView*> list;
    for (const QPointer<ObjectsContainerColorsAdjustViewColorView>& view : m_colorViews) {
        if (view)
            list.append(view);
    }
    return list;
}

QList<ObjectsContainerColorsAdjustViewColorView*> ObjectsContainerColorsAdjustView::currentlyHoveredColorViews() const
{
    QList<ObjectsContainerColorsAdjustViewColorView*> list;
    for (const QPointer<ObjectsContainerColorsAdjustViewColorView>& view : m_currentlyHoveredColorViews) {
        if (view)
            list.append(view);
    }
    return list;
}

void ObjectsContainerColorsAdjustView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_sortingPopupButton)
        m_sortingPopupButton->setGeometry(sortingPopupFrame(width()));
    // Both dimensions matter here: the width sets the columns, and the height sets how many rows
    // fit and where the flip puts them.
    align();
}

bool ObjectsContainerColorsAdjustView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sortingPopupButton && event->type() == QEvent::Paint) {
        drawBorderlessPopUp(m_sortingPopupButton);
        // The event ends here, so the combo box does not paint its own look over this one.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ObjectsContainerColorsAdjustView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    painter.fillRect(rect(), appearance->emphasizedOpaqueBackgroundColor(active));
    const QColor separator = appearance->listViewsSeparatorColor();
    if (m_drawsTopSeparator)
        painter.fillRect(QRectF(0, 0, width(), 1), separator);
    if (m_drawsBottomSeparator)
        painter.fillRect(QRectF(0, height() - 1, width(), 1), separator);
    if (!m_title.isEmpty()) {
        QFont font = this->font();
        font.setPixelSize(12);
        KTTextDrawingHelper::drawString(&painter, m_title, QRectF(4, 4, width() - 128, 16), font,
                                        appearance->vibrantSecondaryLabelColor(), KTTextDrawingHelper::AlignLeft,
                                        KTTextDrawingHelper::TruncateMiddle);
    }
}
