// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/BaseTextDescriptionValueEditor.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/foundation/KeyValueCoding.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewTextField.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace K = ECValueDescriptionKeys;

// Lays out a row's description label and gives subclasses helpers for the controls beside it. The
// label's tool tip holds the whole text, while its visible text may be cut, so fitTextDescription
// starts from the tool tip at each layout. Heights are measured with the same font and column
// width that layoutContent uses. Subclasses call the base buildContent and layoutContent first,
// then add or place their own controls.
QFont BaseTextDescriptionValueEditor::descriptionFont()
{
    QFont font;
    font.setPointSizeF(10.5);
    return font;
}

// The view decides the column when there is one. Otherwise it is 35 % rounded down: a width of 310
// gives 108.
int BaseTextDescriptionValueEditor::textDescriptionWidthForWidth(int width) const
{
    if (PropertyEditorView* view = propertyEditorView())
        return view->textDescriptionWidthForWidth(width);
    return int(width * 0.35);
}

int BaseTextDescriptionValueEditor::requiredHeightForTextDescriptionForWidth(
    int width, bool withAdditionalSpacingIfWordWrapping) const
{
    const QString text = valueDescription().value(K::TextDescription).toString();
    if (text.isEmpty())
        return 0;
    const QFontMetricsF metrics(descriptionFont());
    // The 8 is the gap between label and controls, taken off in layoutContent too, so the measured
    // wrapping matches the drawn one. At least 1 keeps the rectangle valid in very narrow rows.
    const int column = std::max(1, textDescriptionWidthForWidth(width) - 8);
    // The 100 does not limit the result: the bounding rectangle grows past it when the wrapped
    // text needs more lines.
    const auto fitting = [&](int w) {
        return float(
            std::ceil(metrics.boundingRect(QRectF(0, 0, w, 100), Qt::TextWordWrap | Qt::AlignRight, text).height()));
    };
    // Wrapping is detected by measuring again at a width of 10000, where only line breaks in the
    // text itself start new lines. If that gives 13 and the column gives 26, the label wraps and
    // needs 26 + 8 = 34.
    float h = fitting(column);
    // A wrapped label gets room above and below so its lines do not touch the neighbours.
    if (withAdditionalSpacingIfWordWrapping && h > fitting(10000))
        h += 8;
    return int(h);
}

int BaseTextDescriptionValueEditor::requiredHeightForWidth(double width) const
{
    return requiredHeightForTextDescriptionForWidth(int(width), true);
}

// The qualified call is essential: subclasses implement requiredHeightForWidth through this
// method, so a virtual call would recurse without end. With a minimum of 26, a wrapped label of 34
// gives 34 and a single line of 13 gives 26.
int BaseTextDescriptionValueEditor::heightWithMinimum(double width, int minimum) const
{
    return std::max(minimum, BaseTextDescriptionValueEditor::requiredHeightForWidth(width));
}

void BaseTextDescriptionValueEditor::buildContent()
{
    BaseValueEditor::buildContent();
    m_textDescription = new QLabel(this);
    m_textDescription->setObjectName(QStringLiteral("textDescription"));
    m_textDescription->setFont(descriptionFont());
    m_textDescription->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_textDescription->setWordWrap(true);
    m_textDescription->setTextInteractionFlags(Qt::NoTextInteraction);
    const QString text = valueDescription().value(K::TextDescription).toString();
    m_textDescription->setText(text);
    m_textDescription->setToolTip(text);
    // This virtual call reaches subclass overrides before their controls are created, so they must
    // check for null.
    setEnable(currentlyEnabled());
    m_textDescription->show();
}

void BaseTextDescriptionValueEditor::layoutContent()
{
    BaseValueEditor::layoutContent();
    if (!m_textDescription)
        return;
    const int w = width();
    // H is the whole row's height, from the subclass's override; h is the bare text height without
    // the extra 8. With H = 40 and h = 13 the label starts at 13.5, rounded to 14.
    const int H = requiredHeightForWidth(w);
    const int h = requiredHeightForTextDescriptionForWidth(w, false);
    const int column = std::max(0, textDescriptionWidthForWidth(w) - 8);
    m_textDescription->setGeometry(0, int(std::round((H - h) * 0.5)), column, h);
    fitTextDescription(column);
    // The label names the row's first field, for screen readers and its mnemonic.
    if (!m_textDescription->buddy()) {
        // Done once, as soon as a suitable child is found. isVisibleTo is used because the editor
        // itself may not be on screen yet; children without tab focus, such as the object name
        // label, are passed over.
        for (QWidget* child : findChildren<QWidget*>()) {
            if (child != m_textDescription && child->isVisibleTo(this) && (child->focusPolicy() & Qt::TabFocus)) {
                m_textDescription->setBuddy(child);
                // The tool tip is used since the label's text may be cut. A name the control
                // already has is kept.
                if (child->accessibleName().isEmpty())
                    child->setAccessibleName(m_textDescription->toolTip());
                break;
            }
        }
    }
}

void BaseTextDescriptionValueEditor::fitTextDescription(int column)
{
    // Wrapped at spaces, a right-aligned word wider than the column loses its start
    // ("pacity"): such a text is cut at its end instead, and its tool tip says it whole.
    const QString text = m_textDescription->toolTip();
    // Each word is measured alone, because wrapping can only break between them. If "Opacity"
    // needs 45 and the column is 40, wrapping is turned off and the text elided; once the column
    // reaches 45, the full text returns.
    const QFontMetricsF metrics(descriptionFont());
    bool wordFits = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        wordFits = wordFits && metrics.horizontalAdvance(word) <= column;
    m_textDescription->setWordWrap(wordFits);
    m_textDescription->setText(wordFits ? text : metrics.elidedText(text, Qt::ElideRight, column));
}

// Only the label's colour changes, and on its own palette: changing the editor's would send it
// another PaletteChange. The helper's colours are read at each call, which is why
// appearanceDidChange comes back here.
void BaseTextDescriptionValueEditor::setEnable(bool enable)
{
    if (m_textDescription) {
        ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
        QPalette p = m_textDescription->palette();
        p.setColor(QPalette::WindowText, enable ? helper->vibrantLabelColor() : helper->vibrantSecondaryLabelColor());
        m_textDescription->setPalette(p);
    }
    BaseValueEditor::setEnable(enable);
}

void BaseTextDescriptionValueEditor::appearanceDidChange()
{
    BaseValueEditor::appearanceDidChange();
    setEnable(currentlyEnabled());
}

void BaseTextDescriptionValueEditor::updateWithNewValueDescription(const QVariantMap& description)
{
    BaseValueEditor::updateWithNewValueDescription(description);
    if (m_textDescription) {
        const QString text = description.value(K::TextDescription).toString();
        m_textDescription->setText(text);
        m_textDescription->setToolTip(text);
        // The row is not laid out again here, so the new text is fitted to the label's present
        // width.
        fitTextDescription(m_textDescription->width());
    }
}

void BaseTextDescriptionValueEditor::teardown() { BaseValueEditor::teardown(); }

PropertyEditorViewTextField* BaseTextDescriptionValueEditor::makeField()
{
    auto* field = new PropertyEditorViewTextField(this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    field->show();
    return field;
}

PropertyEditorViewTextField* BaseTextDescriptionValueEditor::makeObjectNameLabel()
{
    PropertyEditorViewTextField* label = makeField();
    label->setObjectName(QStringLiteral("objectNameLabel"));
    label->setBezeled(false);
    label->setReadOnly(true);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

ECBaseObject* BaseTextDescriptionValueEditor::targetObject() const
{
    // Null when the value is empty or an object of another class.
    return qobject_cast<ECBaseObject*>(objectFromVariant(targetValue(true)));
}

void BaseTextDescriptionValueEditor::showTargetObjectName(PropertyEditorViewTextField* label,
                                                          const QString& fallback) const
{
    QString name = fallback;
    if (const ECBaseObject* object = targetObject())
        name = object->userName().isEmpty() ? object->displayName() : object->userName();
    label->setText(name);
    label->setToolTip(name);
}

void BaseTextDescriptionValueEditor::layoutPopUpButtonInValueColumn(QWidget* popUpButton)
{
    if (!popUpButton)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    const int h = popUpButton->sizeHint().height();
    // Qt's pop-up has no bezel inset to make up for: it ends at the row's edge.
    popUpButton->setGeometry(D - 2, (height() - h) / 2, std::max(0, W - D + 2), h);
}
