// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECColor.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ColorPickerColorCollectionViewColorCell;

// A titled strip of colour swatches: 34-point cells every 38 points, as many as fit; the
// colours that do not fit are not shown, free slots show empty swatches.
class ColorPickerColorCollectionView : public QWidget {
    Q_OBJECT
public:
    ColorPickerColorCollectionView(const QList<ECColor*>& colors, const QString& andTitle, QWidget* parent = nullptr);
    ~ColorPickerColorCollectionView() override;

    QList<ECColor*> colors() const;
    void setColors(const QList<ECColor*>& colors);
    QString title() const { return m_title; }
    void rebuild();
    QList<ColorPickerColorCollectionViewColorCell*> colorCells() const { return m_colorCells; }

    // The colours worth offering: all but the generated ones whose objects have all left
    // their artboard. Undone objects keep their colours alive for redo; those colours are
    // gone for the user.
    static QList<ECColor*> colorsInUse(const QList<ECColor*>& colors);
    // One colour for each value, in the given order: a handle given a colour of its own, or a
    // colour edited to match another, leaves two equal generated colours behind, and the user
    // sees one colour. `preferred` (the handle's colour) stands for its value when it has one.
    static QList<ECColor*> oneColorForEachValue(const QList<ECColor*>& colors, const ECColor* preferred);

    // A swatch with a colour was clicked; the colour is the cell's own copy.
    void cellWasClicked(ColorPickerColorCollectionViewColorCell* cell);

signals:
    void didSelectColor(ColorPickerColorCollectionView* collectionView, ECColor* color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QPointer<ECColor>> m_colors;
    QString m_title;
    QList<ColorPickerColorCollectionViewColorCell*> m_colorCells;
};
