// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/HeadlineValueEditor.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECAppearanceHelper.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QPainter>

namespace K = ECValueDescriptionKeys;

// Paints a headline row of fixed height directly, without child widgets, cutting text that is too
// long with an ellipsis.
int HeadlineValueEditor::requiredHeightForWidth(double) const { return 26; }

void HeadlineValueEditor::paintEvent(QPaintEvent*)
{
    ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
    QPainter painter(this);
    painter.fillRect(rect(), helper->emphasizedBackgroundColorForLabels());
    QFont font;
    font.setPointSizeF(18);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(helper->vibrantLabelColor());
    // The background fills the whole row, so the text makes its own inset to line up with the
    // outer view's spacing, or 6 without one. At width 200 and inset 10, the text gets 180.
    const int inset = propertyEditorView() ? propertyEditorView()->leftAndRightSpacing() : 6;
    const QRect textRect = rect().adjusted(inset, 2, -inset, -2);
    const QString text = painter.fontMetrics().elidedText(valueDescription().value(K::Headline).toString(),
                                                          Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}
