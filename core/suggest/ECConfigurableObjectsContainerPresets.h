// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/objects/ECPathClipartObject.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"

#include <QColor>
#include <QPointer>

// Six preset classes reduce a ready-made drawing to a few named values, such as a text, a colour
// or a length. Q_PROPERTY exposes those values to the meta-object system, so generic code can read
// and write them by string, and renaming a property changes that interface. The classes declare no
// fields for the values themselves: their private members are QPointers to drawn objects, which do
// not own their targets and read as null once a target is destroyed. Each preset answers
// descriptionsForPoint() for an identifier, and two of them also hand an icon object to the base
// class through iconObject().
class ECBaseObject;
class ECObjectsContainer;
class ECTextObject;
class ECFillWithColorFilter;
class ECFillWithGradientFilter;
class ECLongShadowFilter;

// Emblems ▸ Round: a ring with the name along its top arc, an icon in the middle, a year line.
class ECRoundEmblemPreset : public ECBaseConfigurableObjectsContainerPreset {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString year READ year WRITE setYear)
    Q_PROPERTY(QColor ringColor READ ringColor WRITE setRingColor)
    Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor)
public:
    ECRoundEmblemPreset();
    QString name() const;
    void setName(const QString& name);
    QString year() const;
    void setYear(const QString& year);
    QColor ringColor() const;
    void setRingColor(const QColor& color);
    QColor iconColor() const;
    void setIconColor(const QColor& color);

protected:
    QVariantList descriptionsForPoint(const QString& identifier) override;
    // Converts the QPointer to a raw pointer inline, which needs the full clipart type; that is
    // why its header is included while the text and base objects are just forward declared. The
    // result is null once the icon has been destroyed.
    ECPathClipartObject* iconObject() const override { return m_icon; }

private:
    QPointer<ECTextObject> m_name, m_year;
    // Held as the base type, so the ring can be swapped for another kind of object without
    // touching this declaration.
    QPointer<ECBaseObject> m_ring;
    QPointer<ECPathClipartObject> m_icon;
};

// Emblems ▸ Shields: a bevelled shield under a crown with a ribbon banner across.
class ECShieldEmblemPreset : public ECBaseConfigurableObjectsContainerPreset {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString initial READ initial WRITE setInitial)
    Q_PROPERTY(QColor shieldColor READ shieldColor WRITE setShieldColor)
    Q_PROPERTY(bool showsCrown READ showsCrown WRITE setShowsCrown)
public:
    ECShieldEmblemPreset();
    QString name() const;
    void setName(const QString& name);
    QString initial() const;
    void setInitial(const QString& initial);
    QColor shieldColor() const;
    void setShieldColor(const QColor& color);
    // There is no bool field behind this property, so the crown's state has to be worked out from
    // something other than a stored flag in this class.
    bool showsCrown() const;
    void setShowsCrown(bool shows);

protected:
    QVariantList descriptionsForPoint(const QString& identifier) override;

private:
    QPointer<ECTextObject> m_name, m_initial;
    // Two separate pointers, so the crown can be gone while the shield is still there; test each
    // one on its own.
    QPointer<ECBaseObject> m_shield, m_crown;
};

// Social Media ▸ Profile Pictures: initials on a disc with a long shadow.
class ECMonogramProfilePicturePreset : public ECBaseConfigurableObjectsContainerPreset {
    Q_OBJECT
    Q_PROPERTY(QString initials READ initials WRITE setInitials)
    Q_PROPERTY(QColor discColor READ discColor WRITE setDiscColor)
    Q_PROPERTY(double shadowLength READ shadowLength WRITE setShadowLength)
public:
    ECMonogramProfilePicturePreset();
    QString initials() const;
    void setInitials(const QString& initials);
    QColor discColor() const;
    void setDiscColor(const QColor& color);
    // The class keeps pointers to the initials and the disc but none to a shadow effect, so the
    // length has no field of its own here.
    double shadowLength() const;
    void setShadowLength(double length);

protected:
    QVariantList descriptionsForPoint(const QString& identifier) override;

private:
    QPointer<ECTextObject> m_initials;
    QPointer<ECBaseObject> m_disc;
};

// Social Media ▸ Banners: a gradient banner with headline, subline and waves.
class ECWaveBannerPreset : public ECBaseConfigurableObjectsContainerPreset {
    Q_OBJECT
    Q_PROPERTY(QString headline READ headline WRITE setHeadline)
    Q_PROPERTY(QString subline READ subline WRITE setSubline)
    Q_PROPERTY(QColor waveColor READ waveColor WRITE setWaveColor)
    Q_PROPERTY(double waveHeight READ waveHeight WRITE setWaveHeight)
public:
    ECWaveBannerPreset();
    QString headline() const;
    void setHeadline(const QString& text);
    QString subline() const;
    void setSubline(const QString& text);
    QColor waveColor() const;
    void setWaveColor(const QColor& color);
    // One number stands for the whole list of waves, as does the single wave colour.
    double waveHeight() const;
    void setWaveHeight(double height);

protected:
    QVariantList descriptionsForPoint(const QString& identifier) override;

private:
    QPointer<ECTextObject> m_headline, m_subline;
    // Each entry goes null on its own when its wave is destroyed, and the list does not shrink, so
    // a loop over it has to test every entry.
    QList<QPointer<ECBaseObject>> m_waves;
};

// Print ▸ Business Cards: a mark, name, role and contact lines on a 3.5 × 2 inch card.
class ECBusinessCardPreset : public ECBaseConfigurableObjectsContainerPreset {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString role READ role WRITE setRole)
    Q_PROPERTY(QString contact READ contact WRITE setContact)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor)
public:
    ECBusinessCardPreset();
    QString name() const;
    void setName(const QString& text);
    QString role() const;
    void setRole(const QString& text);
    // All the contact text travels as one string and sits in one text object, so separate lines
    // are not separate properties.
    QString contact() const;
    void setContact(const QString& text);
    QColor accentColor() const;
    void setAccentColor(const QColor& color);

protected:
    QVariantList descriptionsForPoint(const QString& identifier) override;
    // Offers the mark as this card's icon; it follows the QPointer and becomes null when the mark
    // is destroyed.
    ECPathClipartObject* iconObject() const override { return m_mark; }

private:
    QPointer<ECTextObject> m_name, m_role, m_contact;
    QPointer<ECBaseObject> m_band;
    QPointer<ECPathClipartObject> m_mark;
};

// Print ▸ Stickers: a 24-point burst with an inner ring and a price.
class ECPriceStickerPreset : public ECBaseConfigurableObjectsContainerPreset {
    Q_OBJECT
    Q_PROPERTY(QString price READ price WRITE setPrice)
    Q_PROPERTY(QString label READ label WRITE setLabel)
    Q_PROPERTY(QColor burstColor READ burstColor WRITE setBurstColor)
public:
    ECPriceStickerPreset();
    QString price() const;
    void setPrice(const QString& text);
    QString label() const;
    void setLabel(const QString& text);
    QColor burstColor() const;
    void setBurstColor(const QColor& color);

protected:
    QVariantList descriptionsForPoint(const QString& identifier) override;

private:
    // Price and label are separate text objects, so changing one string leaves the other object
    // alone.
    QPointer<ECTextObject> m_price, m_label;
    QPointer<ECBaseObject> m_burst;
};
