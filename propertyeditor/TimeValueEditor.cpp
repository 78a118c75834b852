// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/TimeValueEditor.h"

#include "propertyeditor/PropertyEditorViewTextField.h"

#include <QRegularExpression>

#include <cmath>

// Shows a number of seconds as a clock-like text and turns typed text back into seconds. A
// committed text is parsed and, if valid, written together with its difference from the old value;
// otherwise it is refused and the target stays as it was. When editing ends, the field is filled
// from the target again, so it shows the stored value in the full format.
QString TimeValueEditor::formatTime(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Rounding comes before the split, so a carry reaches the higher fields: 59.9996 s becomes
    // 60000 ms and shows as "01:00:000". 3725.5 s shows as "02:05:500", its 62 minutes having
    // wrapped to 2.
    const qint64 ms = qint64(std::llround(seconds * 1000));
    // The format has no hours field: minutes wrap like a clock's.
    const qint64 minutes = (ms / 60000) % 60;
    const qint64 secs = (ms / 1000) % 60;
    const qint64 millis = ms % 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'))
        .arg(millis, 3, 10, QLatin1Char('0'));
}

// Spaces around the text and short fields are accepted: "1:5:5" gives 60 + 5 + 0.5 = 65.5 seconds.
std::optional<double> TimeValueEditor::parseTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2}):(\\d{1,3})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int minutes = match.captured(1).toInt();
    const int seconds = match.captured(2).toInt();
    // The pattern limits only the number of digits, so "75:00:000" gets this far and is turned
    // down here.
    if (minutes > 59 || seconds > 59)
        return std::nullopt;
    // Milliseconds are a fraction of a second: "5" is 500 ms, like "500".
    const QString fraction = match.captured(3);
    // The number of digits typed sets the scale, leading zeros included: "05" is 5 * 10 = 50 ms,
    // and "005" is 5 ms.
    const double millis = fraction.toInt() * std::pow(10.0, 3 - fraction.size());
    return minutes * 60.0 + seconds + millis / 1000.0;
}

void TimeValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_field = makeField();
    connect(m_field, &PropertyEditorViewTextField::textCommitted, this, [this] { controlTextDidChange(); });
    // Replaces a short or refused text with the stored value, so "1:5:5" turns into "01:05:500"
    // once it has been written.
    connect(m_field, &QLineEdit::editingFinished, this, [this] { valueInTargetDidChange(); });
    valueInTargetDidChange();
}

void TimeValueEditor::valueInTargetDidChange()
{
    // Follows the target (a change made elsewhere must not be written back stale), except
    // for the echo of its own write while the user types.
    if (!m_field || m_controlTextIsChanging)
        return;
    // An invalid value leaves the field's text as it is instead of showing zero.
    const QVariant value = targetValue();
    if (value.isValid())
        m_field->setText(formatTime(value.toDouble()));
}

void TimeValueEditor::controlTextDidChange()
{
    m_controlTextIsChanging = true;
    const std::optional<double> parsed = parseTime(m_field->text());
    if (parsed) {
        const float value = float(*parsed);
        const float old = targetValue().toFloat();
        // The second argument is the change against the target: going from 10 to 12.5 passes 2.5.
        // It has to be worked out before the write replaces the old value.
        writeValue(QVariant(value), QVariant(float(value - old)));
    } else {
        refuseInput();
    }
    m_controlTextIsChanging = false;
}

void TimeValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_field)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    // The field keeps 2 free above and below, which makes it 20 high in a row of 24.
    m_field->setGeometry(D, 2, std::max(0, W - D), std::max(0, requiredHeightForWidth(W) - 4));
}

int TimeValueEditor::requiredHeightForWidth(double) const { return 24; }

void TimeValueEditor::setEnable(bool enable)
{
    if (m_field)
        m_field->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
