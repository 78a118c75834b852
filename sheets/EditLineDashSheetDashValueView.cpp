// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditLineDashSheetDashValueView.h"

#include "platform/foundation/StringTables.h"
#include "sheets/EditLineDashSheet.h"

#include <QLocale>

#include <cmath>

// Shows one dash length as an editable field and turns typed text back into a number. A keystroke
// runs through textDidChange and value() to the sheet, which uses the index given here to find the
// length to replace. setValue goes the other way without reporting back, because QLineEdit emits
// textEdited for user edits but not for setText.
EditLineDashSheetDashValueView::EditLineDashSheetDashValueView(const QRect& frame, int index, bool isGap,
                                                               EditLineDashSheet* sheet, QWidget* parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_index(index)
    , m_isGap(isGap)
{
    setObjectName(QStringLiteral("EditLineDashSheetDashValueView"));
    setGeometry(frame);
    // Top-left coordinates: the field on top, the caption under it.
    m_textField = new QLineEdit(this);
    m_textField->setGeometry(0, 0, frame.width(), FieldHeight);
    m_textField->setAlignment(Qt::AlignCenter);
    m_gapLabel = new QLabel(
        localized(isGap ? QStringLiteral("_EditLineDashSheet_IsGap") : QStringLiteral("_EditLineDashSheet_IsLine")),
        this);
    // Anchored to the bottom: in a frame 55 high the caption starts at 55 - 28 = 27, just under
    // the field's 24.
    m_gapLabel->setGeometry(0, frame.height() - CaptionHeight, frame.width(), CaptionHeight);
    m_gapLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_gapLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = m_gapLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    m_gapLabel->setPalette(palette);
    connect(m_textField, &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

double EditLineDashSheetDashValueView::value() const
{
    const QString text = m_textField->text().trimmed();
    bool ok = false;
    double value = QLocale().toDouble(text, &ok);
    // A number the user's locale rejects gets a second try with a plain decimal point.
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || value < 1.0)
        return 1.0;
    return value;
}

void EditLineDashSheetDashValueView::setValue(double value)
{
    // Float precision with 7 digits hides rounding noise, so 2.2999999523 shows as 2.3.
    m_textField->setText(QLocale().toString(float(value), 'g', 7));
}

void EditLineDashSheetDashValueView::textDidChange()
{
    if (m_sheet)
        m_sheet->dashValueViewDidChangeValueTo(this, value());
}
