// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/archive/ECArchiveValueCoder.h"

#include "core/archive/ECDocumentLimits.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QUrl>

#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <tuple>

namespace {

QCborArray numbers(std::initializer_list<double> values)
{
    QCborArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// n finite numbers from an array, else false.
bool readNumbers(const QCborValue& value, qsizetype n, double* out)
{
    if (!value.isArray())
        return false;
    const QCborArray array = value.toArray();
    if (array.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const QCborValue v = array.at(i);
        if (!v.isDouble() && !v.isInteger())
            return false;
        out[i] = v.isInteger() ? double(v.toInteger()) : v.toDouble();
        if (!std::isfinite(out[i]))
            return false;
    }
    return true;
}

// A point, size or rectangle from its numbers; the whole-number type when `whole` is set.
template <typename Real, std::size_t Count, typename Whole>
bool readGeometry(const QCborValue& value, bool whole, Whole (Real::*toWhole)() const, QVariant* out)
{
    std::array<double, Count> n;
    if (!readNumbers(value, qsizetype(Count), n.data()))
        return false;
    const Real real = std::make_from_tuple<Real>(n);
    *out = whole ? QVariant((real.*toWhole)()) : QVariant(real);
    return true;
}

QCborValue encodePath(const QPainterPath& path)
{
    QCborArray elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        elements.append(numbers({ double(e.type), e.x, e.y }));
    }
    QCborMap map;
    map.insert(QStringLiteral("fillRule"), path.fillRule() == Qt::WindingFill ? 1 : 0);
    map.insert(QStringLiteral("elements"), elements);
    return map;
}

bool decodePath(const QCborValue& value, QPainterPath* out, QString* reason)
{
    if (!value.isMap())
        return false;
    const QCborMap map = value.toMap();
    const QCborValue elements = map.value(QStringLiteral("elements"));
    if (!elements.isArray())
        return false;
    QPainterPath path;
    path.setFillRule(map.value(QStringLiteral("fillRule")).toInteger() == 1 ? Qt::WindingFill : Qt::OddEvenFill);
    const QCborArray array = elements.toArray();
    if (array.size() > ECDocumentLimits::maximumPathElements) {
        if (reason)
            *reason = ECDocumentLimits::pathTooLargeReason(array.size());
        return false;
    }
    if (!ECLoadScope::chargePathPoints(array.size(), reason))
        return false;
    for (qsizetype i = 0; i < array.size(); ++i) {
        double e[3];
        // The kind is checked as a number first: converting one out of int's range is undefined.
        if (!readNumbers(array.at(i), 3, e) || !(e[0] > -1 && e[0] < 4))
            return false;
        switch (int(e[0])) {
        case QPainterPath::MoveToElement:
            path.moveTo(e[1], e[2]);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(e[1], e[2]);
            break;
        case QPainterPath::CurveToElement: {
            double c2[3], end[3];
            if (i + 2 >= array.size() || !readNumbers(array.at(i + 1), 3, c2) || !readNumbers(array.at(i + 2), 3, end))
                return false;
            if (!(c2[0] > -1 && c2[0] < 4 && end[0] > -1 && end[0] < 4))
                return false;
            if (int(c2[0]) != QPainterPath::CurveToDataElement || int(end[0]) != QPainterPath::CurveToDataElement)
                return false;
            path.cubicTo(e[1], e[2], c2[1], c2[2], end[1], end[2]);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    *out = path;
    return true;
}

// Plain values of settings maps: whole numbers that fit are ints, all-string arrays are
// string lists, as they were written.
QVariant plainVariant(const QCborValue& value)
{
    if (value.isInteger()) {
        const qint64 n = value.toInteger();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? QVariant(int(n))
                                                                                            : QVariant(n);
    }
    if (value.isMap()) {
        QVariantMap map;
        const QCborMap source = value.toMap();
        for (auto it = source.constBegin(); it != source.constEnd(); ++it)
            map.insert(it.key().toString(), plainVariant(it.value()));
        return map;
    }
    if (value.isArray()) {
        const QCborArray array = value.toArray();
        bool allStrings = !array.isEmpty();
        for (const QCborValue& item : array)
            allStrings = allStrings && item.isString();
        if (allStrings) {
            QStringList list;
            for (const QCborValue& item : array)
                list.append(item.toString());
            return list;
        }
        QVariantList list;
        for (const QCborValue& item : array)
            list.append(plainVariant(item));
        return list;
    }
    if (value.isNull() || value.isUndefined())
        return {};
    return value.toVariant();
}

} // namespace

QCborValue ECArchiveValueCoder::encode(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QPainterPath>())
        return encodePath(value.value<QPainterPath>());
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QCborValue(QCborValue::Null);
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return qint64(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QStringList: {
        QCborArray array;
        for (const QString& s : value.toStringList())
            array.append(s);
        return array;
    }
    case QMetaType::QPointF:
    case QMetaType::QPoint: {
        const QPointF p = value.toPointF();
        return numbers({ p.x(), p.y() });
    }
    case QMetaType::QSizeF:
    case QMetaType::QSize: {
        const QSizeF s = value.toSizeF();
        return numbers({ s.width(), s.height() });
    }
    case QMetaType::QRectF:
    case QMetaType::QRect: {
        const QRectF r = value.toRectF();
        return numbers({ r.x(), r.y(), r.width(), r.height() });
    }
    case QMetaType::QColor: {
        const QColor c = value.value<QColor>();
        if (!c.isValid())
            return QCborValue(QCborValue::Null);
        const QRgba64 rgba = c.rgba64();
        return numbers({ double(rgba.red()), double(rgba.green()), double(rgba.blue()), double(rgba.alpha()) });
    }
    case QMetaType::QTransform: {
        const QTransform t = value.value<QTransform>();
        return numbers({ t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33() });
    }
    case QMetaType::QImage: {
        const QImage image = value.value<QImage>();
        if (image.isNull())
            return QCborValue(QCborValue::Null);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
    case QMetaType::QFont:
        return value.value<QFont>().toString();
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QCborMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            const QCborValue encoded = encode(it.value());
            if (!encoded.isUndefined())
                map.insert(it.key(), encoded);
        }
        return map;
    }
    case QMetaType::QVariantList: {
        QCborArray array;
        for (const QVariant& item : value.toList())
            array.append(encode(item));
        return array;
    }
    default:
        break;
    }
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        return value.toLongLong();
    // Lists of plain values (QList<double>, QList<int>…).
    if (value.canConvert<QVariantList>() && value.metaType().id() != QMetaType::QString) {
        QCborArray array;
        for (const QVariant& item : value.value<QVariantList>())
            array.append(encode(item));
        return array;
    }
    return QCborValue(QCborValue::Undefined);
}

bool ECArchiveValueCoder::decode(const QCborValue& value, QMetaType type, QVariant* out)
{
    return decode(value, type, out, nullptr);
}

bool ECArchiveValueCoder::decode(const QCborValue& value, QMetaType type, QVariant* out, QString* reason)
{
    if (type == QMetaType::fromType<QPainterPath>()) {
        QPainterPath path;
        if (!decodePath(value, &path, reason))
            return false;
        *out = QVariant::fromValue(path);
        return true;
    }
    switch (type.id()) {
    case QMetaType::Bool:
        if (!value.isBool())
            return false;
        *out = value.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        if (!value.isInteger())
            return false;
        QVariant v = qint64(value.toInteger());
        if (!v.convert(type))
            return false;
        *out = v;
        return true;
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        if (!value.isDouble() && !value.isInteger())
            return false;
        const double d = value.isInteger() ? double(value.toInteger()) : value.toDouble();
        if (!std::isfinite(d))
            return false;
        *out = type.id() == QMetaType::Float ? QVariant(float(d)) : QVariant(d);
        return true;
    }
    case QMetaType::QString:
        if (!value.isString())
            return false;
        *out = value.toString();
        return true;
    case QMetaType::QByteArray:
        if (!value.isByteArray())
            return false;
        *out = value.toByteArray();
        return true;
    case QMetaType::QStringList: {
        if (!value.isArray())
            return false;
        QStringList list;
        for (const QCborValue& item : value.toArray()) {
            if (!item.isString())
                return false;
            list.append(item.toString());
        }
        *out = list;
        return true;
    }
    case QMetaType::QPointF:
    case QMetaType::QPoint:
        return readGeometry<QPointF, 2>(value, type.id() == QMetaType::QPoint, &QPointF::toPoint, out);
    case QMetaType::QSizeF:
    case QMetaType::QSize:
        return readGeometry<QSizeF, 2>(value, type.id() == QMetaType::QSize, &QSizeF::toSize, out);
    case QMetaType::QRectF:
    case QMetaType::QRect:
        return readGeometry<QRectF, 4>(value, type.id() == QMetaType::QRect, &QRectF::toRect, out);
    case QMetaType::QColor: {
        if (value.isNull()) {
            *out = QColor();
            return true;
        }
        double n[4];
        if (!readNumbers(value, 4, n))
            return false;
        for (double c : n) {
            if (c < 0 || c > 65535)
                return false;
        }
        *out = QColor(QRgba64::fromRgba64(quint16(n[0]), quint16(n[1]), quint16(n[2]), quint16(n[3])));
        return true;
    }
    case QMetaType::QTransform: {
        double n[9];
        if (!readNumbers(value, 9, n))
            return false;
        *out = QTransform(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8]);
        return true;
    }
    case QMetaType::QImage: {
        if (value.isNull()) {
            *out = QImage();
            return true;
        }
        if (!value.isByteArray())
            return false;
        // Measured before decoding: a small file can hold a picture of gigabytes.
        QByteArray bytes = value.toByteArray();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "PNG");
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() > ECDocumentLimits::maximumImagePixels) {
            if (reason)
                *reason = ECDocumentLimits::imageTooLargeReason(size.width(), size.height());
            return false;
        }
        if (size.isValid() && !ECLoadScope::chargePixels(size.width(), size.height(), reason))
            return false;
        reader.setAllocationLimit(int((ECDocumentLimits::maximumImagePixels * 4 >> 20) + 1));
        QImage image;
        if (!reader.read(&image)) {
            // A picture within the limits that could not be made for want of memory is not
            // damage: the load answers it as running out of memory.
            if (ECLoadScope::isLoading() && size.isValid() && QImage(size, QImage::Format_ARGB32).isNull())
                throw std::bad_alloc();
            return false;
        }
        *out = image;
        return true;
    }
    case QMetaType::QFont: {
        if (!value.isString())
            return false;
        QFont font;
        if (!font.fromString(value.toString()))
            return false;
        *out = font;
        return true;
    }
    case QMetaType::QUrl:
        if (!value.isString())
            return false;
        *out = QUrl(value.toString());
        return true;
    case QMetaType::QVariantMap:
        if (!value.isMap())
            return false;
        *out = plainVariant(value).toMap();
        return true;
    case QMetaType::QVariantHash:
        if (!value.isMap())
            return false;
        *out = plainVariant(value).toHash();
        return true;
    case QMetaType::QVariantList:
        if (!value.isArray())
            return false;
        *out = plainVariant(value).toList();
        return true;
    default:
        break;
    }
    if (type.flags() & QMetaType::IsEnumeration) {
        if (!value.isInteger())
            return false;
        QVariant v = qint64(value.toInteger());
        if (!v.convert(type))
            return false;
        *out = v;
        return true;
    }
    if (value.isArray()) {
        QVariant v = value.toArray().toVariantList();
        if (v.convert(type)) {
            *out = v;
            return true;
        }
    }
    return false;
}
