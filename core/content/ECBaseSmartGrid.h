// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QPainter;
class ECObjectsContainer;

/*
 * ECBaseSmartGrid — a layout aid drawn over (or under) an artboard's objects: the artboard's
 * `grid` slot holds one. Kinds register once under their class name, in display order
 * (availableSmartGridClasses), and in ECValueObjectRegistry so the archive and copies know
 * them. Settings are Q_PROPERTYs whose setters record undo on the artboard's stack and
 * announce valueChanged(key) and a "grid" change of the artboard.
 *
 * Drawing only reads the grid, so previews may render on worker threads while the main
 * thread does not edit that grid.
 */
class ECBaseSmartGrid : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool floatsAboveObjects READ floatsAboveObjects WRITE setFloatsAboveObjects)
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor)
    Q_PROPERTY(double gridOpacity READ gridOpacity WRITE setGridOpacity)
    Q_PROPERTY(QString title READ title STORED false)
    Q_PROPERTY(QVariantList propertyEditorDictionaries READ propertyEditorDictionaries STORED false)
    // The name the other value objects use, so generic checks and editors find grids too.
    Q_PROPERTY(QVariantList propertyEditDictionaries READ propertyEditorDictionaries STORED false)

public:
    using Factory = std::function<ECBaseSmartGrid*(QObject*)>;

    explicit ECBaseSmartGrid(QObject* owner = nullptr);

    // Registration and class answers.
    static bool registerSmartGridClass(const QString& className, const QString& titleKey, Factory factory);
    static QStringList availableSmartGridClasses();
    static QString titleForSmartGridClass(const QString& className);
    static ECBaseSmartGrid* createSmartGridOfClass(const QString& className, QObject* owner = nullptr);
    // The "no grid" tile: an empty artboard, crossed out.
    static QImage noGridImage(const QSize& size = QSize(105, 105), double contentsScale = 1.0);

    QString className() const;
    QString title() const;

    bool floatsAboveObjects() const { return m_floatsAboveObjects; }
    void setFloatsAboveObjects(bool flag);
    QColor gridColor() const { return m_color; }
    void setGridColor(const QColor& color);
    double gridOpacity() const { return m_opacity; }
    void setGridOpacity(double opacity); // 0.05..1

    // Value descriptions of the settings (the shared ones first).
    virtual QVariantList propertyEditorDictionaries() const;

    // Draws the grid over an artboard of the given rectangle; lineWidth in the painter's
    // units (callers pass 1 / zoom for hairlines).
    void drawInRect(QPainter* painter, const QRectF& artboardRect, double lineWidth) const;
    // A tile: a small artboard with a stand-in logo and the grid. Safe on any thread.
    QImage generatePreviewImageWithSize(const QSizeF& size, double contentsScale) const;

    ECObjectsContainer* objectsContainer() const;

signals:
    void valueChanged(const QString& key);

protected:
    // The kind's lines, in the artboard's rectangle (pen already set).
    virtual void drawGrid(QPainter* painter, const QRectF& rect, double lineWidth) const = 0;
    QVariantMap sliderDescription(const QString& key, const QString& textKey, int order, double minimum, double maximum,
                                  bool isLength, bool round = false) const;
    QVariantMap boolDescription(const QString& key, const QString& textKey, int order) const;

    template <class T> bool setWithUndo(const char* key, T& member, const T& value)
    {
        if (member == value)
            return false;
        const QVariant oldValue = QVariant::fromValue(member);
        member = value;
        recordUndo(key, oldValue, QVariant::fromValue(value));
        didChange(QString::fromLatin1(key));
        return true;
    }

private:
    void recordUndo(const char* key, const QVariant& oldValue, const QVariant& newValue);
    void didChange(const QString& key);

    bool m_floatsAboveObjects = true;
    QColor m_color = QColor(0, 150, 255);
    double m_opacity = 0.6;
};
