// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"
#include "core/model/objects/ECTextContainerDelegate.h"

#include <QCborValue>
#include <QMutex>
#include <QPainterPath>

#include <functional>

class ECTextContainer;

/*
 * ECTextObject — text laid out on its own lines. The frame follows the text: when the
 * text, font or spacing changes, the frame takes the new layout size (keeping its centre
 * and any stretch the user gave it). With letters aligned to another object, the letters
 * run along that object's outline.
 */
class ECTextObject : public ECBaseObject, public ECTextContainerDelegate {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/objects/ECTextContainer.h")
    Q_PROPERTY(ECTextContainer* textContainer READ textContainer STORED false)

public:
    explicit ECTextObject(ECObjectsContainer* container = nullptr);

    ECTextContainer* textContainer() const { return m_textContainer; }
    // The object's own filters as a preset, so font previews look like the text (nullptr
    // without filters, or before the presets' library has installed its maker).
    ECFilterPresetRef presetToUseWhenSelectingFontsForTextContainer(ECTextContainer* container) override;
    // Presets live in a library above this one; it installs how a preset is made from an
    // object's filters when it loads.
    using PresetFromObjectFilters = ECFilterPresetRef (*)(const ECBaseObject* object);
    static void setPresetFromObjectFiltersFunction(PresetFromObjectFilters function);

    // Lets the letters follow the other object's outline (nullptr ends it); the frame takes
    // the bounds of the letters. False when the object cannot guide letters (itself, an
    // object of another artboard, an empty outline).
    bool alignLettersToObject(ECBaseObject* object);
    ECBaseObject* alignedToObject() const;

    // The layout box of the text at its font size, before any stretch.
    QSizeF naturalSize() const;
    // The width the letters are laid out in: the frame's for wrapping text, otherwise none.
    double layoutWidth() const;

    QPainterPath outlinePath() const override;
    // The letters of outlinePath a piece at a time, in one path refilled for each (visit may
    // not keep it): a long text is drawn without being one path. Letters on a guide come whole.
    void forEachOutlinePiece(const std::function<void(const QPainterPath&)>& visit) const;
    // outlinePath().boundingRect(), without building the outline.
    QRectF outlineBoundingRect() const;
    // Draws the letters where outlinePath puts them, as text in the brush (object
    // coordinates), for devices that keep text as text.
    virtual void drawLettersAsText(QPainter* painter, const QBrush& brush) const;
    QImage createIconImage(const QSize& size) const override;
    QVariantList propertyEditDictionaries() const override;
    bool hasAnyContentToPreview() const override;

    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

protected:
    void copyAdditionalDataFrom(const ECBaseObject& source) override;
    // Text boxes wrap at their frame width and do not resize with the text.
    virtual bool wrapsAtFrameWidth() const { return false; }
    QPainterPath guideInObjectCoordinates() const;

private:
    void restoreStoredLayout(const QCborValue& value);
    void textContainerDidChange(const QString& key);
    void invalidateOutline();
    void updateFrameForText();

    ECTextContainer* m_textContainer = nullptr;
    QSizeF m_lastNaturalSize;
    // Laying out letters is costly and groups ask for their members' outlines often: the
    // outline is kept until the content changes.
    mutable QMutex m_outlineMutex;
    mutable bool m_outlineValid = false;
    mutable quint64 m_outlineMagic = 0;
    mutable QPainterPath m_outline;
};
