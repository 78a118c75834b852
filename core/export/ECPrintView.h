// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>

#include <cmath>

class ECCompositor;
class ECDocument;
class ECObjectsContainer;
class QPainter;

// Lays a document's artboards out on printed pages and draws them. The settings come from the
// document's print settings; every value is bounded here, so a stored document with odd values
// (zero columns, a huge copy count, text for a number) still prints sensibly.
class ECPrintView : public QObject {
    Q_OBJECT
public:
    static const QString cutMarksKey; // "emblaraPrintCutMarks"
    static const QString canvasBorderKey; // "emblaraPrintCanvasBorder"
    static const QString backgroundObjectsKey; // "emblaraPrintBackgroundObjects"
    static const QString rasterDPIKey; // "emblaraRasterDPI"
    static const QString copiesKey; // "emblaraCopiesPerObjectContainer"
    static const QString columnsKey; // "emblaraColumnsPerPage"
    static const QString rowsKey; // "emblaraRowsPerPage"
    static const QString marginsFactorKey; // "emblaraMarginsFactor"
    static const QString identifiersKey; // "emblaraObjectContainerIdentifiersToPrint"
    static const QString scaleKey; // "Scale"

    struct Options {
        bool cutMarks = true;
        bool canvasBorder = false;
        bool backgroundObjects = true;
        double rasterDPI = 300;
        int copies = 1;
        int columns = 1;
        int rows = 1;
        double marginsFactor = 0;
        double scale = 1;
        QStringList identifiers;
    };
    // The settings with missing values at their defaults and every value within its range.
    static Options optionsFromSettings(const QVariantMap& settings);
    // The device resolution to print at: the raster resolution, so effects that become pixels
    // get exactly that density on paper.
    static int printerResolution(const QVariantMap& settings)
    {
        return int(std::lround(optionsFromSettings(settings).rasterDPI));
    }

    struct Cell {
        ECObjectsContainer* objectsContainer = nullptr;
        QRectF cellRect; // page points, relative to the printable rectangle's origin
        QRectF artworkRect; // where the artboard lands, same coordinates
        // The artboard's printed size against its true size: the chosen scale, or less where
        // the artboard had to be reduced to fit its cell.
        double printedScale = 1;
    };
    using Page = QList<Cell>;

    explicit ECPrintView(ECDocument* document, QObject* parent = nullptr);
    ~ECPrintView() override;

    ECDocument* document() const { return m_document; }
    // The platform's print operation this view draws for (not owned).
    QObject* printOperation() const { return m_printOperation; }
    void setPrintOperation(QObject* operation) { m_printOperation = operation; }

    // The chosen artboards in document order; the primary one when none of the stored
    // identifiers names an artboard.
    QList<ECObjectsContainer*> objectsContainersToPrint(const QVariantMap& settings) const;
    // printableRect is the page's printable area in points; pages are laid out in its
    // coordinates with its top-left corner as origin.
    QList<Page> pageLayout(const QVariantMap& settings, const QRectF& printableRect) const;
    int numberOfPages(const QVariantMap& settings, const QRectF& printableRect) const;
    // The smallest printed scale of the layout when an artboard had to be reduced below the
    // chosen scale to fit its cell; 0 when everything prints at the chosen scale.
    double reducedPrintedScale(const QVariantMap& settings, const QRectF& printableRect) const;
    // Draws page `index` (from 0) into a painter whose unit is one point, with the origin at
    // the printable rectangle's top-left corner. False when there is no such page.
    bool drawPage(int index, QPainter* painter, const QVariantMap& settings, const QRectF& printableRect) const;

private:
    void drawCell(const Cell& cell, const Options& options, QPainter* painter) const;
    // One per artboard for the view's life: every copy on every page reuses its
    // representations instead of rebuilding them (the preview draws all pages at once).
    ECCompositor* compositorFor(ECObjectsContainer* container) const;

    QPointer<ECDocument> m_document;
    QPointer<QObject> m_printOperation;
    mutable QHash<const ECObjectsContainer*, ECCompositor*> m_compositors;
};
