// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerColorCollectionView.h"

#include "controls/colorpicker/ColorPickerColorCollectionViewColorCell.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"

#include <QPainter>

#include <algorithm>

// Lays out a list of colours as a row of clickable cells under a title. The colours are held by
// guarded pointers, and rebuild makes the cells anew from them whenever the list or the widget's
// size changes. A click travels from the cell to cellWasClicked and leaves as didSelectColor. The
// two static filters, colorsInUse and oneColorForEachValue, only work on the list they are given
// and do not touch the strip, so a caller applies them before setColors.
ColorPickerColorCollectionView::ColorPickerColorCollectionView(const QList<ECColor*>& colors, const QString& andTitle,
                                                               QWidget* parent)
    : QWidget(parent)
    , m_title(andTitle)
{
    setColors(colors);
}

ColorPickerColorCollectionView::~ColorPickerColorCollectionView() = default;

QList<ECColor*> ColorPickerColorCollectionView::colors() const
{
    // Colours destroyed since setColors have become null and are left out, so the result can be
    // shorter than the list that was set.
    QList<ECColor*> result;
    for (const auto& color : m_colors)
        if (color)
            result.append(color);
    return result;
}

QList<ECColor*> ColorPickerColorCollectionView::colorsInUse(const QList<ECColor*>& colors)
{
    QList<ECColor*> inUse;
    for (ECColor* color : colors) {
        if (!color)
            continue;
        ECColorsContainer* colorsContainer = color->colorsContainer();
        const ECObjectsContainer* artboard = colorsContainer ? colorsContainer->objectsContainer() : nullptr;
        const QList<ECColorSlot*> handles = color->colorSlots();
        // A colour no handle points at stays (the handle being edited may just have left it;
        // clean-up takes it later). A handle on a style or an object counts only while that
        // style is on an object and the object in the artboard: undone ones hang in the air.
        const auto inArtboard = [artboard](const ECColorSlot* handle) {
            // From the slot's owner: a handle of its own, or the style keeping it bare.
            for (const QObject* p = handle->owner(); p; p = p->parent()) {
                // The walk goes from the owner up through its parents, and the first artboard,
                // style or object met decides the answer.
                if (p == artboard)
                    return true;
                if (const auto* filter = qobject_cast<const ECBaseFilter*>(p)) {
                    const ECBaseObject* object = filter->object();
                    // Both halves are needed: a style taken off its object may still point to it,
                    // and an object taken out of the artboard may still list its styles. The cast
                    // only fits the list's element type; nothing is changed.
                    return object && object->filters().contains(const_cast<ECBaseFilter*>(filter))
                        && artboard->containsObject(object);
                }
                if (const auto* object = qobject_cast<const ECBaseObject*>(p))
                    return artboard->containsObject(object);
            }
            return true; // held by something else of the document's
        };
        // The order matters: the lambda uses the artboard without a test, so a missing artboard
        // has to be settled before any_of runs. One handle still in the artboard is enough to keep
        // the colour.
        if (color->isUserCreated() || !artboard || handles.isEmpty()
            || std::any_of(handles.cbegin(), handles.cend(), inArtboard))
            inUse.append(color);
    }
    return inUse;
}

QList<ECColor*> ColorPickerColorCollectionView::oneColorForEachValue(const QList<ECColor*>& colors,
                                                                     const ECColor* preferred)
{
    QList<ECColor*> distinct;
    QHash<ECColorsContainer::ComponentsKey, qsizetype> slotOfValue;
    for (ECColor* color : colors) {
        if (!color)
            continue;
        const ECColorsContainer::ComponentsKey key = ECColorsContainer::componentsKeyOf(color);
        const auto slot = slotOfValue.constFind(key);
        if (slot == slotOfValue.constEnd()) {
            // Stores the index the colour is about to get, so this has to come before the append.
            slotOfValue.insert(key, distinct.size());
            distinct.append(color);
        } else if (color == preferred) {
            // The preferred colour takes over the place of the equal one found earlier, so the
            // order stays. For red A, blue B and red C with C preferred, the result is C, B. A
            // null preferred never matches.
            distinct[*slot] = color;
        }
    }
    return distinct;
}

void ColorPickerColorCollectionView::setColors(const QList<ECColor*>& colors)
{
    m_colors.clear();
    for (ECColor* color : colors)
        m_colors.append(color);
    rebuild();
}

void ColorPickerColorCollectionView::rebuild()
{
    // Later: a click on a swatch may change the colours and so rebuild the strip under the
    // cell that is still handling the click.
    for (ColorPickerColorCollectionViewColorCell* cell : std::as_const(m_colorCells)) {
        // deleteLater acts only once control is back in the event loop, so the old cell is hidden
        // now to keep it from showing among the new ones.
        cell->hide();
        cell->deleteLater();
    }
    m_colorCells.clear();
    const int w = width(), h = height();
    const QList<ECColor*> list = colors();
    int x = 0;
    bool colorsRanOut = true;
    for (qsizetype i = 0; i < list.size(); ++i) {
        auto* cell = new ColorPickerColorCollectionViewColorCell(list[i], this, this);
        cell->setGeometry(x, 16, 34, h - 16);
        cell->show();
        m_colorCells.append(cell);
        // Asks whether another cell would still fit: it would start at x + 38 and end at x + 72.
        // At width 110, cells go to 0, 38 and 76; at 76 the sum is 148, so the loop stops after
        // three.
        const bool full = x + 72 > w;
        x += 38;
        if (full) {
            // False when colours are left over; the row is then full and gets no empty cells.
            colorsRanOut = i + 1 == list.size();
            break;
        }
    }
    if (colorsRanOut) {
        while (x + 34 < w) {
            // A cell without a colour only fills the row; cellWasClicked ignores it.
            auto* cell = new ColorPickerColorCollectionViewColorCell(nullptr, this, this);
            cell->setGeometry(x, 16, 34, h - 16);
            cell->show();
            m_colorCells.append(cell);
            x += 38;
        }
    }
}

void ColorPickerColorCollectionView::cellWasClicked(ColorPickerColorCollectionViewColorCell* cell)
{
    if (cell && cell->color())
        emit didSelectColor(this, cell->color());
}

void ColorPickerColorCollectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    // Asked for at each paint, so a changed appearance shows with the next one. The title takes
    // the top 14 points and the cells begin at 16.
    painter.setPen(ECAppearanceHelper::sharedAppearanceHelper()->opaqueSecondaryLabelColor());
    painter.drawText(QRectF(0, 0, width(), 14), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

void ColorPickerColorCollectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The number of cells depends on the width, so those built before the widget got its final
    // size are replaced here.
    rebuild();
}
