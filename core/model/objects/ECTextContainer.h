// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QFont>
#include <QGlyphRun>
#include <QMutex>
#include <QObject>
#include <QPainterPath>
#include <QSizeF>
#include <QTransform>
#include <QVariantList>

#include <functional>
#include <memory>

class ECBaseObject;
class ECTextContainerDelegate;
class QPainter;

/*
 * ECTextContainer — the text of a text object: the string, its font and size, alignment,
 * letter spacing, line spacing and per-letter transforms. Changes are undoable on the
 * owning object's document and announced through valueChanged. The outline is laid out
 * with Qt's text layout from the installed font; sizes are in points.
 */
class ECTextContainer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily)
    Q_PROPERTY(QString fontStyleName READ fontStyleName WRITE setFontStyleName)
    Q_PROPERTY(QFont font READ font WRITE setFont STORED false)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(double letterSpacing READ letterSpacing WRITE setLetterSpacing)
    Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing)
    Q_PROPERTY(QVariantList letterTransforms READ letterTransforms WRITE setLetterTransforms)
    Q_PROPERTY(QString alignedToObjectIdentifier READ alignedToObjectIdentifier WRITE setAlignedToObjectIdentifier)
    Q_PROPERTY(double alignmentOffset READ alignmentOffset WRITE setAlignmentOffset)

public:
    enum Alignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };
    static constexpr double minimumFontSize = 1.0;
    static constexpr double maximumFontSize = 2000.0;

    // One letter's own transform about its centre.
    struct LetterTransform {
        QPointF offset;
        double rotation = 0; // degrees, clockwise
        double scale = 1;
        bool isIdentity() const { return offset.isNull() && rotation == 0 && scale == 1; }
    };

    explicit ECTextContainer(ECBaseObject* owner = nullptr);

    ECBaseObject* owner() const { return m_owner; }
    ECTextContainerDelegate* textContainerDelegate() const { return m_delegate; }
    void setTextContainerDelegate(ECTextContainerDelegate* delegate) { m_delegate = delegate; }

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString fontFamily() const;
    void setFontFamily(const QString& family);
    QString fontStyleName() const { return m_fontStyleName; }
    void setFontStyleName(const QString& style);
    // The family and style at fontSize points. Setting takes family, style and (when the
    // font has one) its point size.
    QFont font() const;
    void setFont(const QFont& font);
    // "Family|Style", the style resolved when none is stored (see ECFontIdentity).
    QString fontIdentifier() const;
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size); // clamped to minimumFontSize..maximumFontSize
    int alignment() const { return m_alignment; }
    void setAlignment(int alignment);
    double letterSpacing() const { return m_letterSpacing; } // points added after each letter
    void setLetterSpacing(double spacing);
    double lineSpacing() const { return m_lineSpacing; } // factor of the font's line height
    void setLineSpacing(double factor);

    // Per-letter transforms by letter (grapheme) index; maps with "dx", "dy", "rotation",
    // "scale". Letters without an entry are untransformed.
    QVariantList letterTransforms() const { return m_letterTransforms; }
    void setLetterTransforms(const QVariantList& transforms);
    LetterTransform letterTransformAtIndex(int index) const;
    void setLetterTransformAtIndex(int index, const LetterTransform& transform);
    void resetAllLetterTransformProperties();
    int numberOfLetters() const;

    // The object whose outline the letters follow (by identifier; empty: none) and where
    // along that outline they start (0..1 of its length).
    QString alignedToObjectIdentifier() const { return m_alignedToObjectIdentifier; }
    void setAlignedToObjectIdentifier(const QString& identifier);
    double alignmentOffset() const { return m_alignmentOffset; }
    void setAlignmentOffset(double offset);

    // The letters' outline with the top left of the layout box at (0,0). boxWidth > 0 wraps
    // lines at that width and aligns them in it; otherwise lines are aligned to the widest.
    // guide (non-empty) puts the letters on that path instead, in its coordinates.
    // layoutSize receives the layout box (widest line or boxWidth × the lines' height).
    QPainterPath outlinePath(double boxWidth = 0, const QPainterPath& guide = {}, QSizeF* layoutSize = nullptr) const;
    // The layout box of outlinePath(boxWidth), without building the outline when it is known.
    QSizeF layoutSize(double boxWidth = 0) const;
    // As outlinePath(boxWidth), a path of the caller's own that shares nothing, so that the
    // caller may move it in place: a long text's letters are then never held twice.
    QPainterPath takeOutlinePath(double boxWidth, QSizeF* layoutSize) const;
    // The letters of outlinePath(boxWidth) mapped by transform, handed to visit a few thousand
    // path elements at a time in one path that is refilled for the next piece (visit may not
    // keep it): a long text is drawn without ever being one path. Pieces split between
    // letters, each letter whole in one piece.
    using PieceVisitor = std::function<void(const QPainterPath&)>;
    void forEachOutlinePiece(double boxWidth, const QTransform& transform, const PieceVisitor& visit) const;
    // outlinePath(boxWidth).boundingRect() mapped by transform, without building the path.
    QRectF outlineBoundingRect(double boxWidth, const QTransform& transform) const;
    // outlinePath(boxWidth).elementCount(), without building the path.
    qsizetype outlineElementCount(double boxWidth) const;
    // A layout read with the document (outline and layout box at boxWidth) stands for the
    // text until any of its values changes: a document draws without loading fonts, and as
    // it was written where its font is missing.
    void setStoredLayout(const QPainterPath& outline, const QSizeF& layoutSize, double boxWidth);
    void copyStoredLayoutFrom(const ECTextContainer& other) { m_storedLayout = other.m_storedLayout; }
    // The same letters drawn as text in the brush (pen colour) rather than filled as paths,
    // so documents written by a PDF device keep selectable text with its font.
    void drawLetters(QPainter* painter, const QBrush& brush, double boxWidth = 0, const QPainterPath& guide = {}) const;

signals:
    void valueChanged(const QString& key);

private:
    // Lays the text out and hands each piece's glyph runs (a letter, or the letters of a line
    // that sit where the line puts them) and the transform that places them.
    using LetterVisitor = std::function<void(const QList<QGlyphRun>&, const QTransform&)>;
    // False when no font could be loaded (nothing was visited).
    bool forEachLetter(double boxWidth, const QPainterPath& guide, QSizeF* layoutSize,
                       const LetterVisitor& visit) const;

    template <class T> void setValue(const char* key, T& member, const T& value);
    void forgetLaidOut();

    ECBaseObject* m_owner = nullptr;
    ECTextContainerDelegate* m_delegate = nullptr;
    QString m_text;
    QString m_fontFamily; // empty: the default family, looked up when first needed
    QString m_fontStyleName;
    double m_fontSize = 48;
    int m_alignment = AlignCenter;
    double m_letterSpacing = 0;
    double m_lineSpacing = 1;
    QVariantList m_letterTransforms;
    QString m_alignedToObjectIdentifier;
    double m_alignmentOffset = 0;
    struct StoredLayout {
        QPainterPath outline;
        QSizeF layoutSize;
        double boxWidth = 0;
        bool valid = false;
    };
    StoredLayout m_storedLayout;
    // The letters last laid out from the font, as glyphs and where they go: the outline is made
    // from them when asked for, so a long text is not kept as one large path (drawn from
    // several threads: the glyphs are only read once made).
    struct LaidOutGlyphs;
    struct LaidOut {
        std::shared_ptr<const LaidOutGlyphs> glyphs;
        QSizeF layoutSize;
        double boxWidth = 0;
    };
    // The laid-out letters at boxWidth, laid out when not known (nullptr without fonts).
    std::shared_ptr<const LaidOutGlyphs> laidOutGlyphs(double boxWidth, QSizeF* layoutSize) const;
    mutable QMutex m_laidOutMutex;
    mutable LaidOut m_laidOut;
};
