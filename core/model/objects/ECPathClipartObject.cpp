// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECPathClipartObject.h"

#include "core/model/objects/ECClipartManager.h"
#include "core/model/objects/ECObjectIconPainter.h"
#include "platform/foundation/StringTables.h"

#include <QImage>

#include <algorithm>

namespace {
// Gives a path object its link to the clipart library: the identifier of a piece, the piece's
// outline and a name that follows it. The identifier and the outline are set separately:
// setTempFilePath deals with names, while setPathRef fits and stores the shape. The display name
// comes from the library as long as the user name is empty. Without path elements the icon is a
// leaf, otherwise the one the base class makes.
const bool registered = ECBaseObject::registerKind<ECPathClipartObject>(
    QStringLiteral("Clipart"), QSizeF(120, 120), { { QStringLiteral("singleObjectToolsMode"), 6 } });
}

ECPathClipartObject::ECPathClipartObject(ECObjectsContainer* container)
    : ECPathObject(container)
{
}

void ECPathClipartObject::setTempFilePath(const QString& path)
{
    // Copied first because the setter below overwrites the member, and the old piece's name is
    // looked up from it.
    const QString oldPath = m_tempFilePath;
    if (!setValueWithUndo("tempFilePath", m_tempFilePath, path))
        return;
    // A name the library gave the old piece was never the user's: it follows the new piece.
    // Files from before kept the first piece's name for another piece: a library name that
    // is not the shown piece's is read as the shown piece's.
    const ECClipartManager& library = ECClipartManager::sharedManager();
    const QString oldName = library.pieceNameForIdentifier(oldPath);
    const QString newName = library.pieceNameForIdentifier(path);
    // With an old identifier, only that piece's exact name counts as the library's: "Oak" on the
    // piece Oak is replaced, "My oak" stays. Without one, any piece name in the library counts.
    const bool libraryName = oldPath.isEmpty() ? !userName().isEmpty() && library.isPieceName(userName())
                                               : !oldName.isEmpty() && userName() == oldName;
    // A new piece without a library name leaves the user name alone. When the user name is empty,
    // the shown name depends on the identifier, so displayName is announced instead.
    if (libraryName && !newName.isEmpty() && userName() != newName)
        setUserName(newName);
    else if (userName().isEmpty())
        didChangeValue(QStringLiteral("displayName"));
}

QString ECPathClipartObject::displayName() const
{
    if (userName().isEmpty()) {
        const QString pieceName = ECClipartManager::sharedManager().pieceNameForIdentifier(m_tempFilePath);
        if (!pieceName.isEmpty())
            return pieceName;
    }
    return ECPathObject::displayName();
}

QPainterPath ECPathClipartObject::pathRef() const { return painterPathFromElements(pathElements(), windingFill()); }

void ECPathClipartObject::setPathRef(const QPainterPath& path)
{
    // Both sides must be positive because the factor divides by each; a straight horizontal or
    // vertical line is therefore ignored.
    const QRectF bounds = path.boundingRect();
    if (path.isEmpty() || !(bounds.width() > 0 && bounds.height() > 0))
        return;
    // The new piece fills the old frame as far as its proportions allow.
    const QSizeF frame = scale().width() > 0 && scale().height() > 0 ? scale() : bounds.size();
    // The smaller ratio wins: a 200 by 100 piece in a 120 by 120 frame gets 0.6 and becomes 120 by
    // 60.
    const double factor = std::min(frame.width() / bounds.width(), frame.height() / bounds.height());
    // Read before the resize and set again after it, so the centre holds whatever setScale does to
    // the position.
    const QPointF centre = position();
    setScale(bounds.size() * factor);
    setPosition(centre);
    setWindingFill(path.fillRule() == Qt::WindingFill);
    // Elements are stored unscaled with their top left at (0,0), next to their own size; the
    // fitted size lives only in the object's scale.
    storeElements(elementsFromPainterPath(path.translated(-bounds.topLeft())), bounds.size());
}

QImage ECPathClipartObject::createIconImage(const QSize& size) const
{
    if (pathElementCount() == 0) {
        // The kind's icon: a small leaf.
        QPainterPath leaf;
        leaf.moveTo(10, 90);
        leaf.cubicTo(10, 30, 50, 10, 90, 10);
        leaf.cubicTo(90, 60, 60, 90, 10, 90);
        leaf.closeSubpath();
        return ECObjectIconPainter::iconFromPath(leaf, size);
    }
    return ECPathObject::createIconImage(size);
}

QVariantList ECPathClipartObject::propertyEditDictionaries() const
{
    QVariantList list = ECPathObject::propertyEditDictionaries();
    // ToolsMode carries the same value as singleObjectToolsMode in the registration above. The
    // cast is needed because the variant holds a non-const QObject pointer.
    list << valueDescription(
        QStringLiteral("EnterSingleObjectsToolsModeValueEditor"), QStringLiteral("ECPathClipartObject.chooseClipart"),
        795, {}, {},
        { { QStringLiteral("ToolsMode"), 6 },
          { QStringLiteral("ObjectForToolsMode"),
            QVariant::fromValue<QObject*>(const_cast<ECPathClipartObject*>(this)) },
          { QStringLiteral("Title"), localized(QStringLiteral("_ECPathClipartObject_ChooseClipart")) } });
    return list;
}
