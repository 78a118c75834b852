// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerViewColorsTableViewCellView.h"

#include "controls/VibrancyButton.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorsContainer.h"
#include "core/support/ECAppearanceHelper.h"

#include <QLineEdit>
#include <QPainter>

namespace {
// A minus in a circle, as a template image.
QImage removeColorImage(double scale)
{
    QImage image(QSize(14, 14) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // At scale 2 the image has 28 by 28 pixels, but with the ratio set before painting starts, the
    // drawing below still uses 14 by 14 coordinates.
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.drawEllipse(QPointF(7, 7), 5.8, 5.8);
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.3, 7), QPointF(9.7, 7));
    return image;
}
}

// The cell shows its colour live: it repaints when the colour's hash or its uses change, and reads
// the text afresh at each paint. Without a colour it stays an empty cell with no observers and no
// button.
ColorPickerViewColorsTableViewCellView::ColorPickerViewColorsTableViewCellView(ECColor* color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    resize(300, 28);
    if (!m_color)
        return;
    auto redisplay = [this](const KeyValueObservation::Change&) { update(); };
    m_hashObservation = KeyValueObservation(m_color, QStringLiteral("colorHash"), redisplay);
    // Told of a change of its uses, not observing the list of them: reading that list makes a
    // handle for every use, which a colour shared by a whole drawing has by the thousand.
    connect(m_color, &ECColor::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String("colorHandles"))
            update();
    });
    // Decided once, here: a later change of isUserCreated() neither adds nor removes the button in
    // an existing cell.
    if (m_color->isUserCreated()) {
        m_deleteButton = new VibrancyButton(this);
        m_deleteButton->setObjectName(QStringLiteral("ColorPickerRemoveColorButton"));
        m_deleteButton->setFlat(true);
        // A click on the button leaves the keyboard focus where it is.
        m_deleteButton->setFocusPolicy(Qt::NoFocus);
        m_deleteButton->setCursor(Qt::PointingHandCursor);
        m_deleteButton->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
        m_deleteButton->setIconSize(QSize(14, 14));
        const double scale = std::max(1.0, devicePixelRatioF());
        m_deleteButton->setIcon(QIcon(
            QPixmap::fromImage(ECAppearanceHelper::sharedAppearanceHelper()->tintPlatformImageAccordingToGeneralTint(
                removeColorImage(scale)))));
        connect(m_deleteButton, &QPushButton::clicked, this, &ColorPickerViewColorsTableViewCellView::deleteColor);
    }
}

// The observation's callback calls update() on this cell, so it is ended while the cell is still
// whole.
ColorPickerViewColorsTableViewCellView::~ColorPickerViewColorsTableViewCellView() { m_hashObservation.invalidate(); }

void ColorPickerViewColorsTableViewCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_deleteButton)
        m_deleteButton->setGeometry(width() - 26, (height() - 19) / 2, 20, 19);
    if (m_nameField)
        m_nameField->setGeometry(rectForName().adjusted(-2, -3, -2, 3).toRect());
}

// At 300 by 28 this gives x 28 to 272 and y 4 to 24: right of the swatch and just short of the
// delete button, which starts at 274.
QRectF ColorPickerViewColorsTableViewCellView::rectForName() const { return QRectF(rect()).adjusted(28, 4, -28, -4); }

QString ColorPickerViewColorsTableViewCellView::displayedText() const
{
    if (!m_color)
        return {};
    QString generated = m_color->generatedColorDescription();
    // Added to the generated part only, so a shared name gives "Blue #3366FF", or "Sky (Blue
    // #3366FF)" when the user has named the colour.
    if (m_nameIsShared)
        generated += QLatin1Char(' ') + m_color->platformColor().name(QColor::HexRgb).toUpper();
    const QString user = m_color->userColorDescription();
    if (user.isEmpty())
        return generated;
    // Both texts go into one arg() call: with chained calls, a "%2" typed in the user's name would
    // be taken for a placeholder.
    return QStringLiteral("%1 (%2)").arg(user, generated);
}

void ColorPickerViewColorsTableViewCellView::setNameIsShared(bool shared)
{
    if (shared == m_nameIsShared)
        return;
    m_nameIsShared = shared;
    update();
}

void ColorPickerViewColorsTableViewCellView::setBackgroundStyle(int style)
{
    m_backgroundStyle = style;
    // Runs even when the style is the same as before; the row view calls this only when its
    // selection really changes, so selecting the same row again keeps a running edit.
    forceEndEditingColorUserDescriptionName();
    update();
}

void ColorPickerViewColorsTableViewCellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ECColor::drawColorIndicatorOfColor(m_color, &painter, QRectF(4, 2, 20, height() - 4), true, false);
    // The name field covers the text area while editing, so only the swatch is painted.
    if (m_nameField)
        return;
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    ECAppearanceHelper* look = ECAppearanceHelper::sharedAppearanceHelper();
    painter.setPen(m_backgroundStyle == 1 ? look->labelColorOnSelection() : look->opaqueLabelColor());
    const QRectF nameRect = rectForName();
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(displayedText(), Qt::ElideRight, int(nameRect.width())));
}

void ColorPickerViewColorsTableViewCellView::beginEditingColorUserDescriptionName()
{
    if (m_nameField || !m_color)
        return;
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("ColorUserDescriptionNameTextField"));
    QFont font = field->font();
    font.setPixelSize(11);
    field->setFont(font);
    field->setText(m_color->userColorDescription());
    // Same text area moved 2 to the left and grown by 3 above and below, which makes room for the
    // field's frame; resizeEvent repeats these numbers and must stay in step.
    field->setGeometry(rectForName().adjusted(-2, -3, -2, 3).toRect());
    // textEdited comes only from typing, not from setText, so filling the field does not write to
    // the colour. Each keystroke is stored at once, so ending the edit has nothing left to save.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_color)
            m_color->setUserColorDescription(text);
    });
    // Queued, so that the field is taken down after its own signal has returned.
    connect(field, &QLineEdit::editingFinished, this, [this] {
        QMetaObject::invokeMethod(this,
                                  &ColorPickerViewColorsTableViewCellView::forceEndEditingColorUserDescriptionName,
                                  Qt::QueuedConnection);
    });
    m_nameField = field;
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    update();
}

void ColorPickerViewColorsTableViewCellView::forceEndEditingColorUserDescriptionName()
{
    if (!m_nameField)
        return;
    QLineEdit* field = m_nameField;
    // Cleared and disconnected before hiding: hiding a focused field can make it emit
    // editingFinished again. A second call, such as a queued one arriving late, finds no field and
    // returns.
    m_nameField = nullptr;
    field->disconnect(this);
    field->hide();
    field->deleteLater();
    update();
}

void ColorPickerViewColorsTableViewCellView::deleteColor()
{
    if (!m_color)
        return;
    // A colour with no slots leaves its container, if it has one; otherwise it must stay for those
    // slots and only loses its user mark.
    if (m_color->colorSlots().isEmpty()) {
        if (ECColorsContainer* container = m_color->colorsContainer())
            container->removeColor(m_color);
    } else {
        m_color->setIsUserCreated(false);
    }
}
