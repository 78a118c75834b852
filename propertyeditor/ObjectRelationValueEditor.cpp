// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/ObjectRelationValueEditor.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/foundation/KeyValueCoding.h"
#include "propertyeditor/PropertyEditorViewTextField.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// Shows the name of a related object and, at the right edge, a button that asks for that object to
// be selected. buildContent() makes both controls and starts observing the general tint, so that
// the icon is coloured again whenever the tint changes. A click does not touch any selection
// itself: it posts a notification with the object in its user info. The observation lasts until
// teardown(), which the destructor calls too.
ObjectRelationValueEditor::~ObjectRelationValueEditor() { teardown(); }

QImage ObjectRelationValueEditor::jumpToButtonImage()
{
    // A ring with an arrow pointing right: "go to".
    QImage image(QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
    image.fill(Qt::transparent);
    // Set before the painter opens, so that the drawing below is in points on a 16 by 16 area: the
    // ring's path from 1.5 to 14.5 falls on pixels 3 to 29.
    image.setDevicePixelRatio(2.0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPainterPath arrow;
    arrow.moveTo(4.5, 8);
    arrow.lineTo(11, 8);
    arrow.moveTo(8.5, 5.3);
    arrow.lineTo(11.2, 8);
    arrow.lineTo(8.5, 10.7);
    p.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    return image;
}

ECBaseObject* ObjectRelationValueEditor::baseObject() const { return targetObject(); }

void ObjectRelationValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_objectNameLabel = makeObjectNameLabel();
    m_objectNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = m_objectNameLabel->font();
    font.setPointSizeF(11);
    m_objectNameLabel->setFont(font);

    m_revealButton = new QToolButton(this);
    m_revealButton->setObjectName(QStringLiteral("revealButton"));
    m_revealButton->setAutoRaise(true);
    m_revealButton->setCursor(Qt::PointingHandCursor);
    connect(m_revealButton, &QToolButton::clicked, this, [this] { revealButtonClicked(); });
    m_revealButton->show();
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceChanged(); }, this);
    // The observer reports later tint changes only, so the first icon has to be made here.
    updateRevealButtonImage();
    valueInTargetDidChange();
}

void ObjectRelationValueEditor::appearanceChanged() { updateRevealButtonImage(); }

void ObjectRelationValueEditor::updateRevealButtonImage()
{
    if (!m_revealButton)
        return;
    const QImage tinted
        = ECAppearanceHelper::sharedAppearanceHelper()->tintPlatformImageAccordingToGeneralTint(jumpToButtonImage());
    QPixmap pixmap = QPixmap::fromImage(tinted);
    // Set again on the pixmap, so that its pixels count as half points whatever ratio the tinted
    // image came back with.
    pixmap.setDevicePixelRatio(2.0);
    m_revealButton->setIcon(QIcon(pixmap));
}

void ObjectRelationValueEditor::valueInTargetDidChange()
{
    // A refresh can do nothing until buildContent() has made the label.
    if (!m_objectNameLabel)
        return;
    showTargetObjectName(m_objectNameLabel, QStringLiteral("<UNSET>"));
}

void ObjectRelationValueEditor::revealButtonClicked()
{
    ECBaseObject* object = baseObject();
    QVariantList objects;
    // Without a related object the notification is still posted, with an empty list and a null
    // sender.
    if (object)
        objects.append(QVariant::fromValue<QObject*>(object));
    NotificationCenter::defaultCenter().post(ECDocumentCanvasView::ShouldSelectObjectsNotification,
                                             object ? object->objectsContainer() : nullptr,
                                             { { QStringLiteral("objects"), objects } });
}

void ObjectRelationValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_objectNameLabel || !m_revealButton)
        return;
    const int W = width();
    const int H = height();
    const int D = textDescriptionWidthForWidth(W);
    // The label ends 24 before the right edge, which leaves a gap of 8 to the button. With W 300,
    // D 100 and H 24 it spans x 100 to 276 at y 5, and the button starts at 284. The lower bound
    // of 0 keeps the width from going negative in a narrow panel.
    m_objectNameLabel->setGeometry(D, int(std::round(H / 2.0 - 7)), std::max(0, W - 24 - D), 14);
    m_revealButton->setGeometry(W - 16, 0, 16, H);
    // The icon stays square and shrinks with a row lower than 16.
    m_revealButton->setIconSize(QSize(std::min(16, H), std::min(16, H)));
}

int ObjectRelationValueEditor::requiredHeightForWidth(double) const { return 24; }

void ObjectRelationValueEditor::setEnable(bool enable)
{
    if (m_revealButton)
        m_revealButton->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}

void ObjectRelationValueEditor::teardown()
{
    // Released first, so that a tint change cannot reach an editor whose base is already taken
    // down. PropertyEditorView tears an editor down before deleting it and the destructor does so
    // again, so this must bear a second call.
    m_tintObservation.release();
    BaseTextDescriptionValueEditor::teardown();
}
