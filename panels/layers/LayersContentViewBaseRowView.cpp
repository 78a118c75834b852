// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewBaseRowView.h"

#include "controls/FadingImageView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "panelkit/ContainerView.h"
#include "panels/ObjectsOptionsMenuBuilder.h"
#include "panels/layers/LayersContentView.h"
#include "panels/layers/LayersContentViewRowGeometry.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/WindowState.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>

// Draws one row of the layers panel and handles its input: icon, title, lock and eye buttons,
// combine mode menu, rename field and the lines joining groups to members. The panel pushes level,
// index and selection in through setters, which only flag the row for a later redraw of index or
// level while a rebuild runs. Clicks, drags and hover go back to the panel; toggles and renames
// write to the represented object, whose valueChanged signal triggers the refresh. Subviews are
// made when the row first enters the rows container, and teardown() ends a rename before it lets
// go of the object.
const QString LayersContentViewBaseRowView::RenameUndoGroupLabel = QStringLiteral("Layers Table Text Field");

namespace {

// Button images, drawn once per look and dropped when the look changes.
struct CachedImages {
    // A null pixmap or an empty list means not drawn yet. The list is indexed by combine mode, 0
    // to 3.
    QPixmap locked, unlocked, openEye, closedEye;
    QList<QPixmap> combineModes;
};
CachedImages& cachedImages()
{
    // Built at the first call and not during static initialisation, since a QPixmap needs the
    // application object to exist.
    static CachedImages images;
    return images;
}

// Runs the callback on a 32 by 32 pixel image scaled by two, so callbacks draw in a 16 by 16
// coordinate space. A point at (8, 8) is the centre and lands on pixel (16, 16). Callbacks draw in
// black, which the tinting then adapts to the current look.
QPixmap drawTemplate(const std::function<void(QPainter&)>& draw)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    draw(painter);
    painter.end();
    QPixmap pixmap = ECAppearanceHelper::sharedAppearanceHelper()->tintPlatformImageAccordingToGeneralTint(
        QPixmap::fromImage(image));
    // Set on the tinted result, so that its 32 pixels cover 16 logical units, the icon size of the
    // buttons.
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

QPixmap lockImage(bool locked)
{
    return drawTemplate([locked](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.4));
        p.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        shackle.moveTo(5, 7.5);
        shackle.lineTo(5, 5);
        // Starts at the left end (180 degrees) and sweeps clockwise over the top to the right end,
        // so the next line goes on down the right leg.
        shackle.arcTo(QRectF(5, 1.8, 6, 6), 180, -180);
        // The body's top edge is at y 7.5. A locked shackle reaches it with both legs; an open one
        // stops its right leg short, and the shift below moves that leg to x 14, clear of the
        // body, which ends at x 12.5.
        shackle.lineTo(11, locked ? 7.5 : 5.5);
        if (!locked)
            shackle.translate(3, -0.5);
        p.drawPath(shackle);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(3.5, 7.5, 9, 6.5), 1.5, 1.5);
    });
}

QPixmap eyeImage(bool open)
{
    return drawTemplate([open](QPainter& p) {
        QPainterPath eye;
        eye.moveTo(1.5, 8);
        // Two curves with control points at y 1.5 and 14.5 bulge only half that far from the
        // middle, to y 4.75 and 11.25. The pupil of radius 2.5 spans 5.5 to 10.5 and so stays
        // inside the lids.
        eye.quadTo(8, 1.5, 14.5, 8);
        eye.quadTo(8, 14.5, 1.5, 8);
        p.setPen(QPen(Qt::black, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(eye);
        if (open) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
        } else {
            p.drawLine(QPointF(3, 13.5), QPointF(13, 2.5));
        }
    });
}

// Shows a mode on two overlapping squares: 0 unites them, 1 cuts the upper left one out of the
// lower right one, 2 keeps the overlap, 3 keeps all but the overlap. Any other value is drawn like
// 0. The outline of both squares is drawn in each case, so the parts a mode removes can still be
// made out.
QPixmap combineModeImage(int mode)
{
    return drawTemplate([mode](QPainter& p) {
        const QRectF a(2, 2, 8, 8), b(6, 6, 8, 8);
        QPainterPath pa, pb;
        pa.addRect(a);
        pb.addRect(b);
        QPainterPath filled;
        switch (mode) {
        case 1:
            filled = pb.subtracted(pa);
            break;
        case 2:
            filled = pa.intersected(pb);
            break;
        case 3:
            filled = pa.united(pb).subtracted(pa.intersected(pb));
            break;
        default:
            filled = pa.united(pb);
            break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(filled);
        p.setPen(QPen(Qt::black, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(pa.united(pb));
    });
}

CachedImages& ensureImages()
{
    CachedImages& c = cachedImages();
    // The locked image stands for all four button images, because they are filled here and dropped
    // in classAppearanceChanged() together.
    if (c.locked.isNull()) {
        c.locked = lockImage(true);
        c.unlocked = lockImage(false);
        c.openEye = eyeImage(true);
        c.closedEye = eyeImage(false);
    }
    if (c.combineModes.isEmpty())
        for (int mode = 0; mode < 4; ++mode)
            c.combineModes.append(combineModeImage(mode));
    return c;
}

QToolButton* makeImageButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // A click on a button leaves the keyboard focus where it is.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

// Fades a child widget through an opacity effect. The button owns the effect, and later calls
// reuse it and change only its opacity.
void setButtonAlpha(QWidget* button, double alpha)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(button);
        button->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

} // namespace

LayersContentViewBaseRowView::LayersContentViewBaseRowView(const QRect& frame, QObject* representedObject,
                                                           LayersContentView* layersContentView)
    : m_layersContentView(layersContentView)
    , m_representedObject(representedObject)
{
    setGeometry(frame);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // needs; hover is followed through enter and leave events instead.
    setMouseTracking(false);
    if (representedObject) {
        // The object is known only as a QObject here, so the signal is looked up by name. A class
        // without it gets no connection, and its row then refreshes only when the panel asks for
        // it.
        if (representedObject->metaObject()->indexOfSignal("valueChanged(QString)") >= 0)
            m_valueConnection
                = connect(representedObject, SIGNAL(valueChanged(QString)), this, SLOT(onValueChanged(QString)));
    }
}

LayersContentViewBaseRowView::~LayersContentViewBaseRowView() { teardown(); }

void LayersContentViewBaseRowView::onValueChanged(const QString& key) { observedValueChanged(key); }

// May run early and again from the destructor; the flag makes the second call do nothing.
void LayersContentViewBaseRowView::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    // Must come before the object is dropped: it writes the typed name to that object and closes
    // the open undo group.
    forceRemoveLayerNameTextField();
    disconnect(m_valueConnection);
    stopFrameAnimation();
    m_representedObject = nullptr;
}

// Null for the row of an objects container too, not only after teardown(). Code that serves both
// kinds of row goes through representedObject() and properties instead.
ECBaseObject* LayersContentViewBaseRowView::representedBaseObject() const
{
    return qobject_cast<ECBaseObject*>(m_representedObject.data());
}

ECDocumentCanvasView* LayersContentViewBaseRowView::canvas() const
{
    return m_layersContentView ? m_layersContentView->documentCanvasView() : nullptr;
}

// Without a canvas the answer is false, so changes to the model are refused then as well.
bool LayersContentViewBaseRowView::canvasIsEditable() const
{
    ECDocumentCanvasView* c = canvas();
    return c && c->isUserEditable();
}

// Metrics

int LayersContentViewBaseRowView::rowLevelInsetForLevel(qint64 level) const
{
    return LayersContentViewRowGeometry::rowLevelInsetForLevel(
        baseRowLevelInset(), level, m_layersContentView && m_layersContentView->isInFocusMode());
}

int LayersContentViewBaseRowView::iconViewSizeForRowLevel(qint64 level) const
{
    return LayersContentViewRowGeometry::iconViewSizeForRowLevel(
        level, m_layersContentView && m_layersContentView->isInFocusMode());
}

// The width plays no part: the height depends on the level and on focus mode alone.
int LayersContentViewBaseRowView::requiredHeightForWidth(int) const
{
    return LayersContentViewRowGeometry::requiredHeightForRowLevel(
        m_rowLevel, m_layersContentView && m_layersContentView->isInFocusMode());
}

QRectF LayersContentViewBaseRowView::frameForContent(const QRectF& bounds) const
{
    return LayersContentViewRowGeometry::frameForContent(bounds, false);
}

// The request is a square of the icon's size at the current level, which is why setRowLevel() asks
// for a new preview when a level change alters that size.
QSize LayersContentViewBaseRowView::previewImageSizeToRequest() const
{
    const int s = iconViewSizeForRowLevel(m_rowLevel);
    return QSize(s, s);
}

QFont LayersContentViewBaseRowView::titleFont() const
{
    QFont font = QWidget::font();
    font.setPixelSize(13);
    return font;
}

QFont LayersContentViewBaseRowView::subTitleFont() const
{
    QFont font = QWidget::font();
    font.setPixelSize(9);
    return font;
}

// State

void LayersContentViewBaseRowView::redrawForChangedPropertiesAnimated(bool animated)
{
    layoutContentAnimated(animated);
    updateButtons();
    update();
}

void LayersContentViewBaseRowView::setRowIndex(qint64 index)
{
    if (m_rowIndex == index)
        return;
    m_rowIndex = index;
    // A rebuild may change index and level of many rows, so each row only notes that it needs a
    // redraw. Outside a rebuild the row lays itself out and repaints at once.
    if (m_layersContentView && m_layersContentView->isCurrentlyRebuilding()) {
        needsRedrawForChangedPropertiesDuringAlign = true;
    } else {
        update();
        redrawForChangedPropertiesAnimated(true);
    }
}

void LayersContentViewBaseRowView::setRowLevel(qint64 level)
{
    if (m_rowLevel == level)
        return;
    // Compared before m_rowLevel takes the new value; afterwards both sides would give the same
    // size.
    const bool iconSizeChanged = iconViewSizeForRowLevel(level) != iconViewSizeForRowLevel(m_rowLevel);
    m_rowLevel = level;
    // Queued after the assignment, because previewImageSizeToRequest() reads m_rowLevel and would
    // otherwise still give the old size.
    if (iconSizeChanged && m_layersContentView)
        m_layersContentView->addObjectToCalculatePreview(representedObject());
    if (m_layersContentView && m_layersContentView->isCurrentlyRebuilding()) {
        needsRedrawForChangedPropertiesDuringAlign = true;
    } else {
        update();
        redrawForChangedPropertiesAnimated(true);
    }
}

void LayersContentViewBaseRowView::setIsSelected(bool flag)
{
    if (m_isSelected == flag)
        return;
    // A change of selection ends a running rename and keeps the typed name. Setting the same state
    // again returns above and leaves the field open.
    forceRemoveLayerNameTextField();
    m_isSelected = flag;
    update();
    updateIcon();
}

void LayersContentViewBaseRowView::setIsSubSelected(bool flag)
{
    if (m_isSubSelected == flag)
        return;
    forceRemoveLayerNameTextField();
    m_isSubSelected = flag;
    update();
    updateIcon();
}

void LayersContentViewBaseRowView::setIsCurrentlyDragging(bool flag)
{
    if (m_isCurrentlyDragging == flag)
        return;
    forceRemoveLayerNameTextField();
    m_isCurrentlyDragging = flag;
    update();
}

void LayersContentViewBaseRowView::setPreviewImage(const QImage& image)
{
    // The key identifies the pixel data, not what it looks like: the same shared image is skipped,
    // while an equal picture rendered anew counts as a change. Two null images compare equal.
    if (m_previewImage.cacheKey() == image.cacheKey())
        return;
    m_previewImage = image;
    updateIcon();
}

void LayersContentViewBaseRowView::appearanceChanged()
{
    updateButtons();
    update();
}

// Drops the images shared by all rows. It has to run before the rows' appearanceChanged(), whose
// updateButtons() draws them again through ensureImages(); in the other order the rows would pick
// up the old look.
void LayersContentViewBaseRowView::classAppearanceChanged()
{
    CachedImages& c = cachedImages();
    c.locked = c.unlocked = c.openEye = c.closedEye = QPixmap();
    c.combineModes.clear();
}

// Container life

void LayersContentViewBaseRowView::addToRowContainerView(QWidget* container, bool aboveAllOthers)
{
    // A row already in this container keeps its place in the stacking order, whatever
    // aboveAllOthers says.
    if (parentWidget() == container && container)
        return;
    // Changing the parent hides a widget, so the show() below is needed even for a row that was
    // visible before.
    setParent(container);
    if (aboveAllOthers)
        raise();
    else
        lower();
    show();
    rowHasBeenAddedToSuperView();
    updateButtons();
    updateRightSideButtons();
    layoutContentAnimated(false);
    // Comes last, when the row is in the view tree with its subviews made, as the panel queues
    // previews only for rows in the tree.
    if (m_layersContentView)
        m_layersContentView->rowDidEnterRowsContainer(this);
}

void LayersContentViewBaseRowView::rowHasBeenAddedToSuperView()
{
    createSubviewsIfNecessary();
    updateButtonAlphas();
}

void LayersContentViewBaseRowView::rowWillBeRemovedFromSuperView()
{
    // Hover is cleared by hand, so that a row leaving the tree under the mouse does not stay in
    // the panel's hovered set or come back with fully opaque buttons.
    m_hovered = false;
    if (m_layersContentView)
        m_layersContentView->removeHoveredRowView(this);
}

void LayersContentViewBaseRowView::removeFromRowsContainerViewAnimated(bool)
{
    // The rename is committed while the row still sits in its window, since ending it also hands
    // the focus back.
    forceRemoveLayerNameTextField();
    stopFrameAnimation();
    if (parentWidget()) {
        rowWillBeRemovedFromSuperView();
        hide();
        // The row is hidden and detached but not deleted, and it keeps its subviews, so it can be
        // added again. Without a parent, Qt no longer deletes it along with the container.
        setParent(nullptr);
    }
}

void LayersContentViewBaseRowView::setFrameAnimated(const QRect& frame, bool animated)
{
    // Stopping leaves the row where the running animation had brought it, and a new one starts
    // from there: a move from y 0 to 90 interrupted at 45 goes on from 45. Without the stop, two
    // animations would fight over the geometry.
    stopFrameAnimation();
    if (!animated || !ECPreferenceController::animateGUI()) {
        setGeometry(frame);
        return;
    }
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(300);
    animation->setStartValue(geometry());
    animation->setEndValue(frame);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    m_frameAnimation = animation;
    // The animation deletes itself, both at its natural end and when stopFrameAnimation() stops
    // it.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LayersContentViewBaseRowView::stopFrameAnimation()
{
    if (m_frameAnimation) {
        m_frameAnimation->stop();
        m_frameAnimation = nullptr;
    }
}

// Subviews and buttons

void LayersContentViewBaseRowView::createSubviewsIfNecessary()
{
    if (m_subviewsCreated)
        return;
    // Set first, so the children are made once per row, however often it leaves and enters the
    // container.
    m_subviewsCreated = true;
    m_iconView = new FadingImageView(this);
    m_iconView->setGeometry(0, 0, 32, 32);
    // Presses on the icon fall through to the row, which handles clicks and drags itself.
    m_iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconView->show();
    QObject* object = representedObject();
    // Objects and objects containers both get lock and eye buttons; a combine mode button is added
    // below for objects only.
    if (qobject_cast<ECBaseObject*>(object) || qobject_cast<ECObjectsContainer*>(object)) {
        m_lockedButton = makeImageButton(this);
        m_lockedButton->setObjectName(QStringLiteral("lockedButton"));
        m_lockedButton->resize(16, 16);
        m_lockedButton->setIconSize(QSize(16, 16));
        connect(m_lockedButton, &QToolButton::clicked, this, &LayersContentViewBaseRowView::toggleLocked);
        // The list order is the layout order from the right edge inwards: the lock is outermost
        // and the eye sits to its left.
        m_rightSideButtons.append(m_lockedButton);
        m_enabledButton = makeImageButton(this);
        m_enabledButton->setObjectName(QStringLiteral("enabledButton"));
        m_enabledButton->resize(16, 16);
        m_enabledButton->setIconSize(QSize(16, 16));
        connect(m_enabledButton, &QToolButton::clicked, this, &LayersContentViewBaseRowView::toggleEnabled);
        m_rightSideButtons.append(m_enabledButton);
    }
    if (qobject_cast<ECBaseObject*>(object) && m_layersContentView && m_layersContentView->showButtonsInRows()) {
        m_combineModeButton = makeImageButton(this);
        m_combineModeButton->setObjectName(QStringLiteral("combineModePopUp"));
        m_combineModeButton->setPopupMode(QToolButton::InstantPopup);
        m_combineModeButton->setIconSize(QSize(16, 16));
        auto* menu = new QMenu(m_combineModeButton);
        // Indexed by tag with the same numbering as combineModeImage(); the two must be kept in
        // step, or the text of an entry would not match its picture.
        static const char* const keys[]
            = { "_LayersContentViewBaseRowView_CombineMode_Add", "_LayersContentViewBaseRowView_CombineMode_Subtract",
                "_LayersContentViewBaseRowView_CombineMode_Intersect",
                "_LayersContentViewBaseRowView_CombineMode_Xor" };
        CachedImages& images = ensureImages();
        for (int tag = 0; tag < 4; ++tag) {
            QAction* action
                = menu->addAction(QIcon(images.combineModes.value(tag)), localized(QString::fromLatin1(keys[tag])));
            action->setData(tag);
            action->setCheckable(true);
            connect(action, &QAction::triggered, this, [this, tag] { combineModeChanged(tag); });
        }
        m_combineModeButton->setMenu(menu);
        // The mode is secondary to the object's own icon; keep it quiet.
        setButtonAlpha(m_combineModeButton, 0.6);
    }
    // The picker subclass can switch buttons off. They still exist then, but hidden, and hidden
    // buttons take no room in the layout.
    for (QWidget* button : m_rightSideButtons)
        button->setVisible(m_layersContentView && m_layersContentView->showButtonsInRows());
    // The placeholder is drawn for the icon's size: size it first.
    layoutContentAnimated(false);
    m_iconView->setDisplayPlaceholderIfNoImageIsPresent(true);
    updateIcon();
}

void LayersContentViewBaseRowView::updateCombineModePopUpButton()
{
    if (!m_combineModeButton)
        return;
    ECBaseObject* object = representedBaseObject();
    // A level 0 row has no row of an enclosing group above it, and the button is placed by the
    // level above its own, so it is shown only from level 1 down.
    const bool shown = object && object->canAssignEnclosingGroupObjectCombineMode() && m_rowLevel > 0;
    m_combineModeButton->setVisible(shown);
    if (!shown)
        return;
    const int mode = object->enclosingGroupObjectCombineMode();
    // A mode outside the list gives an empty icon instead of an out-of-range access.
    m_combineModeButton->setIcon(QIcon(ensureImages().combineModes.value(mode)));
    for (QAction* action : m_combineModeButton->menu()->actions())
        action->setChecked(action->data().toInt() == mode);
}

void LayersContentViewBaseRowView::updateButtons()
{
    updateCombineModePopUpButton();
    if (!m_layersContentView || !m_layersContentView->showButtonsInRows())
        return;
    QObject* object = representedObject();
    // The buttons do not exist until the row first enters a container. Both are created together,
    // so testing one covers the other.
    if (!object || !m_lockedButton)
        return;
    CachedImages& images = ensureImages();
    // Read as properties, because the object may be an ECBaseObject or an ECObjectsContainer.
    const bool locked = object->property("locked").toBool();
    const bool enabled = object->property("enabled").toBool();
    m_lockedButton->setIcon(QIcon(locked ? images.locked : images.unlocked));
    m_enabledButton->setIcon(QIcon(enabled ? images.openEye : images.closedEye));
    // Icons alone name nothing: each button says what a click does.
    const QString lockName = localized(locked ? QStringLiteral("_CanvasView_ContextualMenu_Unlock")
                                              : QStringLiteral("_CanvasView_ContextualMenu_Lock"));
    const QString eyeName = localized(enabled ? QStringLiteral("_CanvasView_ContextualMenu_Hide")
                                              : QStringLiteral("_CanvasView_ContextualMenu_Show"));
    m_lockedButton->setAccessibleName(lockName);
    m_lockedButton->setToolTip(lockName);
    m_enabledButton->setAccessibleName(eyeName);
    m_enabledButton->setToolTip(eyeName);
    updateButtonAlphas();
    updateRightSideButtons();
    // Button visibility decides how much width is left for the title, so an open rename field has
    // to be placed anew.
    layoutContentAnimated(false);
}

// Places the buttons from the right edge inwards, centred vertically. In a row 200 wide with two
// 16 wide buttons, x starts at 192, the lock goes to 176, x drops to 172 and the eye goes to 156.
void LayersContentViewBaseRowView::updateRightSideButtons()
{
    int x = width() - 8;
    for (QWidget* button : std::as_const(m_rightSideButtons)) {
        // isHidden() asks whether the button itself was hidden. isVisible() would also be false
        // while the row is not on screen, and the buttons would then not be placed.
        if (button->isHidden())
            continue;
        const QSize s = button->size();
        button->setGeometry(x - s.width(), (height() - s.height()) / 2, s.width(), s.height());
        x -= 4 + s.width();
    }
}

int LayersContentViewBaseRowView::rightSideButtonsWidth() const
{
    QList<int> widths;
    for (QWidget* button : m_rightSideButtons)
        if (!button->isHidden())
            widths.append(button->width());
    return LayersContentViewRowGeometry::rightSideButtonsWidth(widths);
}

double LayersContentViewBaseRowView::alphaValueForLockButton() const
{
    if (m_hovered)
        return 1;
    QObject* object = representedObject();
    // Gives 0.75 for a locked object and 0.25 for an unlocked one, so the state that restricts
    // editing stands out.
    return 0.25 + 0.5 * (object && object->property("locked").toBool() ? 1 : 0);
}

double LayersContentViewBaseRowView::alphaValueForEnableButton() const
{
    if (m_hovered)
        return 1;
    QObject* object = representedObject();
    // The reverse of the lock: the eye is faint at 0.25 while the object is enabled and stronger
    // at 0.75 once it is disabled.
    return 0.25 + 0.5 * (object && object->property("enabled").toBool() ? 0 : 1);
}

void LayersContentViewBaseRowView::updateButtonAlphas()
{
    if (m_lockedButton)
        setButtonAlpha(m_lockedButton, alphaValueForLockButton());
    if (m_enabledButton)
        setButtonAlpha(m_enabledButton, alphaValueForEnableButton());
}

// Places the icon, the combine mode button and an open rename field. The animated flag is ignored:
// the children jump to their places.
void LayersContentViewBaseRowView::layoutContentAnimated(bool)
{
    if (width() <= 0)
        return;
    const QRectF r = frameForContent(QRectF(rect()));
    const int s = iconViewSizeForRowLevel(m_rowLevel);
    // Centres the icon on a whole pixel: a content height of 40 and an icon of 24 give an offset
    // of 8.
    const int y0 = int(std::lround(float((r.height() - s) * 0.5 + r.y())));
    if (m_iconView)
        m_iconView->setGeometry(int(r.x()) + rowLevelInsetForLevel(m_rowLevel), y0, s, s);
    if (m_combineModeButton) {
        // Positioned from the icon one level up, not from this row's own icon, which puts the
        // button by the connector line coming down from the parent. With r.x() 0, a parent inset
        // of 18 and a parent icon of 32, x is -18 + 18 + 16 = 16.
        const int x
            = int(r.x()) - 18 + rowLevelInsetForLevel(m_rowLevel - 1) + iconViewSizeForRowLevel(m_rowLevel - 1) / 2;
        m_combineModeButton->setGeometry(x, y0, 29, s);
    }
    if (m_layerNameTextField) {
        QRect field = rectForTitle().toAlignedRect().adjusted(-3, -1, 3, 3);
        m_layerNameTextField->setGeometry(field);
    }
}

void LayersContentViewBaseRowView::updateIcon()
{
    if (m_iconView)
        m_iconView->setImage(m_previewImage);
}

// Toggles

void LayersContentViewBaseRowView::toggleLocked()
{
    QObject* object = representedObject();
    if (!canvasIsEditable() || !object)
        return;
    if (auto* base = qobject_cast<ECBaseObject*>(object))
        base->setLocked(!base->locked());
    else
        object->setProperty("locked", !object->property("locked").toBool());
}

void LayersContentViewBaseRowView::toggleEnabled()
{
    QObject* object = representedObject();
    if (!canvasIsEditable() || !object)
        return;
    if (auto* base = qobject_cast<ECBaseObject*>(object))
        base->setEnabled(!base->enabled());
    else
        object->setProperty("enabled", !object->property("enabled").toBool());
}

void LayersContentViewBaseRowView::combineModeChanged(int mode)
{
    ECBaseObject* object = representedBaseObject();
    if (!canvasIsEditable() || !object)
        return;
    object->setEnclosingGroupObjectCombineMode(mode);
    // On a selected row the choice applies to the whole selection, skipping objects that cannot
    // take a mode. On an unselected row it changes that row's object alone.
    if (m_isSelected)
        for (ECBaseObject* other : canvas()->selectedObjects())
            if (other != object && other->canAssignEnclosingGroupObjectCombineMode())
                other->setEnclosingGroupObjectCombineMode(mode);
    // Choosing a checkable menu entry flips its tick, so picking the current mode would untick it.
    // Setting the ticks from the model again puts that right.
    updateCombineModePopUpButton();
}

// Property changes: several in one turn give one update.

void LayersContentViewBaseRowView::observedValueChanged(const QString& key)
{
    static const QStringList delayedKeys = { QStringLiteral("enclosingGroupObjectCombineMode"),
                                             QStringLiteral("canAssignEnclosingGroupObjectCombineMode"),
                                             QStringLiteral("locked"),
                                             QStringLiteral("visible"),
                                             QStringLiteral("enabled"),
                                             QStringLiteral("filters"),
                                             QStringLiteral("distorter"),
                                             QStringLiteral("assignedLabel"),
                                             QStringLiteral("assignedLabelIdentifier") };
    if (delayedKeys.contains(key)) {
        scheduleDelayedUpdateForChangedProperties();
    } else if (key == QLatin1String("userName") || key == QLatin1String("displayName")
               || key == QLatin1String("title")) {
        redrawForChangedPropertiesAnimated(false);
    }
}

// The first change in a turn starts a zero-length timer and later ones return early, so changing
// locked, visible and filters together costs one update. With the row as the timer's context,
// nothing runs if the row is deleted first.
void LayersContentViewBaseRowView::scheduleDelayedUpdateForChangedProperties()
{
    if (m_delayedUpdateScheduled)
        return;
    m_delayedUpdateScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so a change reported while it runs can schedule another one.
        m_delayedUpdateScheduled = false;
        ++m_delayedUpdateCount;
        updateButtons();
        update();
    });
}

// Rename

QRectF LayersContentViewBaseRowView::contentRect() const
{
    const int inset = rowLevelInsetForLevel(m_rowLevel);
    QRectF r = frameForContent(QRectF(rect()));
    // Moved right and narrowed by the inset, then narrowed by the buttons.
    r.setLeft(r.left() + inset);
    // With bounds 200 wide, an inset of 40 and 44 taken by buttons, the rectangle starts at 40 and
    // is 160 - 44 = 116 wide. In a row too narrow for that the width stops at zero.
    r.setWidth(std::max(0.0, r.width() - rightSideButtonsWidth()));
    return r;
}

QRectF LayersContentViewBaseRowView::rectForTitle() const
{
    return LayersContentViewRowGeometry::rectForTitle(contentRect(), iconViewSizeForRowLevel(m_rowLevel),
                                                      !subtitle().isEmpty());
}

void LayersContentViewBaseRowView::addLayerNameTextField()
{
    if (!canvasIsEditable())
        return;
    // A call while the field is open does nothing, so the typed text and the undo group stay as
    // they are.
    if (!m_layerNameTextField) {
        m_layerNameTextField = new QLineEdit(this);
        m_layerNameTextField->setObjectName(QStringLiteral("layerNameTextField"));
        QString text;
        // The field starts with the stored name, not with title(), which the row draws. Containers
        // have their own title instead of a user name.
        if (ECBaseObject* object = representedBaseObject())
            text = object->userName();
        else if (auto* container = qobject_cast<ECObjectsContainer*>(representedObject()))
            text = container->title();
        m_layerNameTextField->setText(text);
        m_layerNameTextField->setFont(titleFont());
        QPalette palette = m_layerNameTextField->palette();
        palette.setColor(QPalette::Base,
                         ECAppearanceHelper::sharedAppearanceHelper()->emphasizedOpaqueBackgroundColorForLabels());
        m_layerNameTextField->setPalette(palette);
        m_layerNameTextField->installEventFilter(this);
        // The field emits this signal from its own event handling, on Return or on losing focus.
        // The queued call lets it finish that before the row takes it away.
        connect(m_layerNameTextField, &QLineEdit::editingFinished, this,
                &LayersContentViewBaseRowView::forceRemoveLayerNameTextField, Qt::QueuedConnection);
        layoutContentAnimated(false);
        m_layerNameTextField->show();
        m_layerNameTextField->selectAll();
        m_layerNameTextField->setFocus(Qt::MouseFocusReason);
        update();
        ECDocument* document = m_layersContentView ? m_layersContentView->document() : nullptr;
        // The group makes the rename one undo step, and the flag pairs each begin with exactly one
        // end in forceRemoveLayerNameTextField().
        if (!m_undoGroupOpened && document && document->undoManager()) {
            KTUndoManagerHelper::beginUndoGroupInUndoManager(document->undoManager(), RenameUndoGroupLabel);
            m_undoGroupOpened = true;
        }
    }
}

// The single way out of a rename, used by Escape, Return, focus loss, selection changes, drags and
// teardown(). It commits the text and never discards it while the canvas is editable. With no
// field and no group open it does nothing, so callers need not check first.
void LayersContentViewBaseRowView::forceRemoveLayerNameTextField()
{
    if (m_layerNameTextField) {
        QLineEdit* field = m_layerNameTextField;
        // Cleared before anything else, because hiding the field and moving the focus can send
        // events that lead back into this method; the nested call then finds no field.
        m_layerNameTextField = nullptr;
        field->removeEventFilter(this);
        field->disconnect(this);
        if (canvasIsEditable()) {
            if (ECBaseObject* object = representedBaseObject())
                object->setUserName(field->text());
            else if (auto* container = qobject_cast<ECObjectsContainer*>(representedObject()))
                container->setTitle(field->text());
        }
        field->hide();
        // Not deleted directly: on Escape this runs inside an event on its way to the field.
        field->deleteLater();
        if (m_layersContentView && m_layersContentView->containerView())
            if (QWidget* view = m_layersContentView->containerView()->defaultViewToMakeFirstResponderInWindow())
                view->setFocus(Qt::OtherFocusReason);
        update();
    }
    // Outside the block above and after the name is set, so the change falls inside the group and
    // the group is closed even if the canvas has become read-only.
    if (m_undoGroupOpened) {
        m_undoGroupOpened = false;
        ECDocument* document = m_layersContentView ? m_layersContentView->document() : nullptr;
        if (document && document->undoManager())
            KTUndoManagerHelper::endUndoGroupInUndoManager(document->undoManager(), RenameUndoGroupLabel);
    }
}

bool LayersContentViewBaseRowView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_layerNameTextField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape ends the rename and keeps what was typed.
        forceRemoveLayerNameTextField();
        // Escape is consumed, so neither the field nor an enclosing widget acts on it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Mouse

void LayersContentViewBaseRowView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Only an existing read-only canvas blocks the mouse. Unlike canvasIsEditable(), this lets the
    // event through when there is no canvas.
    if (canvas() && !canvas()->isUserEditable())
        return;
    if (event->button() != Qt::LeftButton)
        return;
    if (m_layerNameTextField)
        forceRemoveLayerNameTextField();
    if (!m_mouseIsDown) {
        m_mouseIsDown = true;
        m_mouseDraggedAfterDown = false;
        m_mouseDownPoint = event->position();
    }
}

void LayersContentViewBaseRowView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (canvas() && !canvas()->isUserEditable())
        return;
    if (event->button() != Qt::LeftButton || m_mouseDraggedAfterDown)
        return;
    // Qt sends press, release, double click, release. The first release has already reported a
    // click; with the flag down, the last one does not report a second.
    m_mouseIsDown = false;
    addLayerNameTextField();
}

void LayersContentViewBaseRowView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if ((canvas() && !canvas()->isUserEditable()) || m_layerNameTextField || !m_mouseIsDown)
        return;
    const QPointF d = event->position() - m_mouseDownPoint;
    // Measured as the sum of both distances: a move by (2, 1) is still a click, a move by (2, 2)
    // starts a drag. Once past the threshold, moving back does not make it a click again.
    if (!m_mouseDraggedAfterDown && std::abs(d.x()) + std::abs(d.y()) <= 3)
        return;
    // Past the threshold this press is no longer a click; the first step starts the drag.
    const bool firstStep = !m_mouseDraggedAfterDown;
    m_mouseDraggedAfterDown = true;
    if (!firstStep || !m_layersContentView)
        return;
    // The drag runs a nested event loop in which this row can be deleted, so the guard is checked
    // before any member is touched again.
    QPointer<LayersContentViewBaseRowView> self = this;
    const bool started
        = m_layersContentView->startDraggingWithRow(this, event->modifiers(), m_mouseDownPoint.toPoint());
    // If no drag was started, the dragged flag stays set: further moves do not try again, and the
    // release does not count as a click.
    if (!self || !started)
        return;
    // The drag took the release.
    m_mouseIsDown = false;
    m_mouseDraggedAfterDown = false;
    m_mouseDownPoint = QPointF();
}

void LayersContentViewBaseRowView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (canvas() && !canvas()->isUserEditable())
        return;
    // Reports a click only for a press that began on this row and stayed within the drag
    // threshold. The count is always 1, since double clicks go to the rename.
    if (m_mouseIsDown && !m_mouseDraggedAfterDown && m_layersContentView)
        m_layersContentView->rowHasBeenClicked(this, 1, event->modifiers());
    m_mouseIsDown = false;
    m_mouseDraggedAfterDown = false;
    m_mouseDownPoint = QPointF();
}

// Builds the menu for the whole selection when this row belongs to it. An unselected row is
// selected alone first, so the menu acts on the object under the mouse. Container rows and
// read-only canvases get no menu.
QMenu* LayersContentViewBaseRowView::menuForContextMenu()
{
    if (!canvasIsEditable())
        return nullptr;
    ECBaseObject* object = representedBaseObject();
    if (!object)
        return nullptr;
    if (!m_isSelected)
        canvas()->setSelectedObjects({ object });
    auto* builder = new ObjectsOptionsMenuBuilder(canvas(), m_layersContentView, window());
    builder->setShowObjectsUnderMouseSection(false);
    return builder->menuForSelectedObjects(canvas()->selectedObjects(), { object }, devicePixelRatioF());
}

void LayersContentViewBaseRowView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The popup may take the release, so the press is forgotten here; otherwise a later move could
    // be taken for a drag.
    m_mouseIsDown = false;
    m_mouseDraggedAfterDown = false;
    if (QMenu* menu = menuForContextMenu()) {
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

bool LayersContentViewBaseRowView::mouseIsInside() const
{
    // Asks for the cursor's real position instead of m_hovered, which changes only with events and
    // can lag when rows move under a resting mouse.
    return isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
}

void LayersContentViewBaseRowView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    updateButtonAlphas();
    if (m_layersContentView)
        m_layersContentView->addHoveredRowView(this);
}

void LayersContentViewBaseRowView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    updateButtonAlphas();
    if (m_layersContentView)
        m_layersContentView->removeHoveredRowView(this);
}

void LayersContentViewBaseRowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The buttons hang from the right edge and have to move with every change of width.
    updateRightSideButtons();
    layoutContentAnimated(false);
}

bool LayersContentViewBaseRowView::event(QEvent* event)
{
    // Selection and text colours depend on whether the window is active, so the row repaints when
    // that changes. The event still goes on to QWidget.
    if (isWindowActiveStateChange(event))
        update();
    return QWidget::event(event);
}

// Drawing

void LayersContentViewBaseRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Set before any drawing, so background and content of a dragged row are both half
    // transparent.
    if (m_isCurrentlyDragging)
        painter.setOpacity(0.5);
    const QRectF bounds(rect());
    drawBackgroundInBounds(painter, bounds);
    // The background covers the full row, while the content gets the part right of the level inset
    // and left of the buttons.
    drawContentInBounds(painter, contentRect());
}

void LayersContentViewBaseRowView::drawUnselectedStandardBackground(QPainter& painter, const QRectF& bounds)
{
    if (m_layersContentView)
        painter.fillRect(bounds, m_layersContentView->principalBackgroundColor());
}

// Paints from back to front: fill, separators, label stripe, connector lines. The first matching
// state decides the fill: selected, then sub-selected, then dragging, then the panel's own
// background. Rows without an ECBaseObject end after the separators.
void LayersContentViewBaseRowView::drawBackgroundInBounds(QPainter& painter, const QRectF& b)
{
    ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
    // The left indent of the separators, which grows with the level. With a base inset of 10 and a
    // level inset of 42 it is 50; the dragging branch resets it to 0.
    double e = rowLevelInsetForLevel(m_rowLevel) - baseRowLevelInset() + 18;
    const bool active = windowIsInActiveState(this);
    if (m_isSelected) {
        // The rounded clip must not outlast the gradient, or separators and stripe would lose
        // their ends.
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(b.adjusted(2, 2, -2, -2), 6, 6);
        painter.setClipPath(clip);
        helper->drawSelectionGradientInRect(&painter, b, 1.0, active);
        painter.restore();
    } else if (m_isSubSelected) {
        painter.fillRect(b, helper->opaqueBackgroundColor());
        helper->drawSelectionGradientInRect(&painter, b, helper->generalTint() == 1 ? 0.5 : 0.25, active);
    } else if (m_isCurrentlyDragging) {
        painter.fillRect(b, helper->opaqueBackgroundColor());
        painter.setPen(QPen(QColor(0, 0, 0, 26), 1));
        painter.drawLine(QPointF(b.left(), b.bottom() - 0.5), QPointF(b.right(), b.bottom() - 0.5));
        e = 0;
    } else if (m_layersContentView && m_layersContentView->principalBackgroundColor().style() != Qt::NoBrush) {
        drawUnselectedStandardBackground(painter, b);
    }

    LayersContentViewBaseRowView* previous
        = m_layersContentView ? m_layersContentView->previousRowForRow(this) : nullptr;
    // The line between two rows depends on both: the selection of the row above counts as well as
    // this row's own.
    if (LayersContentViewRowGeometry::drawsSeparators(m_isSelected, previous && previous->isSelected())) {
        painter.setPen(QPen(helper->listViewsSeparatorColor(), 1));
        const double indent = hasFullSeparatorsIrrespectiveOfLevel() ? 0 : e;
        // The extra 0.5 puts the one unit wide line in the middle of a pixel row, where
        // antialiasing does not smear it over two.
        if (LayersContentViewRowGeometry::drawsTopSeparator(
                m_rowIndex, previous && previous->hasFullSeparatorsIrrespectiveOfLevel()))
            painter.drawLine(QPointF(b.left() + indent, b.top() + 0.5), QPointF(b.right() + 1, b.top() + 0.5));
        if (hasFullSeparatorsIrrespectiveOfLevel())
            painter.drawLine(QPointF(b.left(), b.bottom() + 0.5), QPointF(b.right() + 1, b.bottom() + 0.5));
    }

    ECBaseObject* object = representedBaseObject();
    if (!object)
        return;
    ECLabel* label = object->assignedLabel();
    const auto stripe = LayersContentViewRowGeometry::stripeFor(
        label, object->assignedLabelOrNearestLabelFromSuperObject(), object->visible());
    if (stripe != LayersContentViewRowGeometry::Stripe::None) {
        const QRectF r = LayersContentViewRowGeometry::stripeRect(QRectF(0, 0, width(), height()));
        // Only the object's own label gives the stripe its colour. A stripe drawn without one uses
        // the secondary label colour at half strength.
        QColor color = label ? label->platformColor() : helper->opaqueSecondaryLabelColor();
        if (!label)
            color.setAlphaF(0.5f);
        if (stripe == LayersContentViewRowGeometry::Stripe::Hatched) {
            QBrush brush(color, Qt::BDiagPattern);
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, false);
            // Ties the hatching to the stripe's corner, so the pattern starts alike in each row.
            painter.setBrushOrigin(r.topLeft());
            painter.fillRect(r, brush);
            painter.restore();
        } else {
            painter.fillRect(r, color);
        }
    }
    if (!m_isCurrentlyDragging)
        drawConnectorLines(painter, b);
}

// Draws this row's share of the tree lines, at most one piece per level. Starting at the row's own
// level, it walks outwards through the enclosing groups, so a row at level 2 inside two groups
// gets pieces for levels 2, 1 and 0. The pieces of neighbouring rows together form the lines.
void LayersContentViewBaseRowView::drawConnectorLines(QPainter& painter, const QRectF& b)
{
    ECBaseObject* rowObject = representedBaseObject();
    if (!rowObject || !m_layersContentView)
        return;
    ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
    QColor lineColor = helper->lineArtworkColor();
    lineColor.setAlphaF(0.75f);
    const double h = b.height();
    const bool focus = m_layersContentView->isInFocusMode();
    painter.save();
    if (m_combineModeButton && !m_combineModeButton->isHidden()) {
        const QRect p = m_combineModeButton->geometry();
        QRegion clip(rect());
        // Cuts a hole for the combine mode icon so that no line runs through it. A button at (20,
        // 8) sized 29 by 24 gives a hole at (33, 11) sized 9 by 20.
        clip -= QRect(p.x() + 13, p.y() + p.height() / 2 - 9, p.width() - 20, 20);
        painter.setClipRegion(clip);
    }
    painter.setPen(Qt::NoPen);
    ECBaseObject* o = rowObject;
    ECBaseObject* previousO = nullptr;
    // Level and object move outwards together; the walk ends at level 0 or at the first object
    // without an enclosing group, whichever comes first.
    for (qint64 l = m_rowLevel; l >= 0 && o; --l) {
        const int x = LayersContentViewRowGeometry::iconViewSizeForRowLevel(l, focus) / 2
            + LayersContentViewRowGeometry::rowLevelInsetForLevel(18, l, focus) + 4;
        auto* group = qobject_cast<ECGroupObject*>(o);
        LayersContentViewRowGeometry::ConnectorLevel level;
        level.isOwnLevel = l == m_rowLevel;
        level.objectIsGroup = group;
        // A collapsed or empty group has no rows below it, so no line may start from its icon.
        if (group && level.isOwnLevel)
            level.groupIsExpandedWithMembers = group->subObjectsCount() > 0 && !isCollapsed();
        if (group && !level.isOwnLevel) {
            // Members are listed in reversed model order, so the first sub-object is the lowest
            // direct member row of its group, the place where the group's line can end.
            level.rowObjectIsFirstSubObject = group->subObjects().value(0) == rowObject;
            // previousO is the object one level further in on the way from the row to this group.
            // It tells whether the branch holding the row is the group's lowest one.
            level.previousIsGroupAndFirstSubObject
                = qobject_cast<ECGroupObject*>(previousO) && group->subObjects().value(0) == previousO;
        }
        const auto connector = LayersContentViewRowGeometry::connectorFor(level);
        const QList<QRectF> rects = LayersContentViewRowGeometry::connectorRects(connector, x, h);
        if (connector == LayersContentViewRowGeometry::Connector::Stem) {
            // Fades the line in from fully transparent at the top to the line colour at the
            // bottom.
            QLinearGradient gradient(rects[0].topLeft(), rects[0].bottomLeft());
            QColor start = helper->lineArtworkColor();
            start.setAlphaF(0);
            gradient.setColorAt(0, start);
            gradient.setColorAt(1, lineColor);
            painter.fillRect(rects[0], gradient);
        } else if (connector == LayersContentViewRowGeometry::Connector::EndWithDot) {
            painter.fillRect(rects[0], lineColor);
            painter.setBrush(lineColor);
            painter.drawEllipse(rects[1]);
        } else if (!rects.isEmpty()) {
            painter.fillRect(rects[0], lineColor);
        }
        previousO = o;
        o = o->enclosingGroupObject();
    }
    painter.restore();
}

// Each category appears once and in ascending order, so filters with categories 3, 1, 3 give 1, 3
// and the badges do not depend on the filters' order. Rows without an ECBaseObject give an empty
// list.
QList<int> LayersContentViewBaseRowView::filterCategories() const
{
    QList<int> categories;
    if (ECBaseObject* object = representedBaseObject())
        for (const ECBaseFilter* filter : object->filters())
            if (!categories.contains(filter->principalCategory()))
                categories.append(filter->principalCategory());
    std::sort(categories.begin(), categories.end());
    return categories;
}

void LayersContentViewBaseRowView::drawContentInBounds(QPainter& painter, const QRectF& r)
{
    ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
    const int s = iconViewSizeForRowLevel(m_rowLevel);
    const QString sub = subtitle();
    const QList<int> categories = filterCategories();
    auto rects = LayersContentViewRowGeometry::textRects(r, s, !sub.isEmpty(), int(categories.size()));
    // Category badges sit between the icon and the title.
    // On the selection the text takes the colour made for it in the window's state.
    const bool active = windowIsInActiveState(this);
    QColor badge = m_isSelected ? helper->labelColorOnSelection(active) : helper->vibrantSecondaryLabelColor();
    for (int i = 0; i < categories.size(); ++i) {
        // Slots are 14 wide and 16 apart: with r.left() at 40 and an icon of 32 the first starts
        // at 78, the second at 94.
        const QRectF slot(r.left() + s + 6 + 16 * i, rects.title.top(), 14, rects.title.height());
        const QRectF dot(slot.center().x() - 5, slot.center().y() - 5, 10, 10);
        painter.setPen(QPen(badge, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(dot);
        painter.setBrush(badge);
        painter.setPen(Qt::NoPen);
        // Angles are in sixteenths of a degree. The pie starts at twelve o'clock and runs
        // clockwise: category 0 fills a quarter, 1 a half, 3 the whole circle, and 4 starts over
        // with a quarter.
        painter.drawPie(dot, 90 * 16, -(categories[i] % 4 + 1) * 90 * 16);
    }
    // While the rename field is open the row leaves out its own text, which would otherwise show
    // around the field. The badges are already drawn and stay.
    if (m_layerNameTextField || !rects.drawsTitle)
        return;
    const QColor titleColor = m_isSelected ? helper->labelColorOnSelection(active) : helper->vibrantLabelColor();
    const QColor subColor
        = m_isSelected ? helper->secondaryLabelColorOnSelection(active) : helper->vibrantSecondaryLabelColor();
    const QRect t = rects.title.toAlignedRect();
    painter.setFont(titleFont());
    painter.setPen(titleColor);
    // Long titles lose their middle, so names that differ only at the end can still be told apart.
    painter.drawText(t, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont()).elidedText(title(), Qt::ElideMiddle, t.width()));
    if (!sub.isEmpty()) {
        const QRect u = rects.subtitle.toAlignedRect();
        painter.setFont(subTitleFont());
        painter.setPen(subColor);
        painter.drawText(u, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(subTitleFont()).elidedText(sub, Qt::ElideMiddle, u.width()));
    }
}

LayersContentView* LayersContentViewBaseRowView::layersContentView() const { return m_layersContentView.data(); }
