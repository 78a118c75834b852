// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class ECBaseObject;
class ECColor;
class ECObjectsContainer;

// Colours of an artboard that look alike form one cluster: its most used colour stands for
// it, and every other member keeps its hue, saturation and value offset from that colour,
// so that the shades of a gradient move together when the cluster is recoloured.
struct ECColorDesignCluster {
    struct Member {
        QString colorIdentifier; // a colour of the artboard's colours container, or
        int plainColorIndex = -1; // a plain colour value (see ECColorDesignPlainColor)
        QColor original;
        std::array<float, 4> components {}; // the original exactly, for colours of the container
        float hueOffset = 0, saturationOffset = 0, valueOffset = 0; // hue in turns
    };
    QColor representative;
    int usageCount = 0;
    bool neutral = false; // black, white or grey
    QList<Member> members;

    // The colour a member takes when the representative becomes `adjusted`; the member's own
    // colour where `adjusted` is the representative itself.
    QColor memberColor(const Member& member, const QColor& adjusted) const;
    std::array<float, 4> memberComponents(const Member& member, const QColor& adjusted) const;
};

// Where a plain colour value (an effect's colour, the artboard's background) lives in an
// artboard, found again by position in any copy of it.
struct ECColorDesignPlainColor {
    int objectIndex = -1; // in allObjectsIncludingSubObjects(); -1: the artboard's background
    int filterIndex = -1;
    int partIndex = -1; // -1: the filter itself, else its n-th descendant holding colours
    QByteArray property;
    QString className; // of the holder, checked before writing

    // `objects` is the container's allObjectsIncludingSubObjects(), listed once by the caller
    // for all the colours it reads or writes.
    QObject* holderIn(ECObjectsContainer* container, const QList<ECBaseObject*>& objects) const;
    QColor valueIn(ECObjectsContainer* container, const QList<ECBaseObject*>& objects) const;
    void write(ECObjectsContainer* container, const QList<ECBaseObject*>& objects, const QColor& color) const;
    // The QObjects below a filter that hold plain colours, in the order partIndex counts.
    static QList<QObject*> colourPartsOf(QObject* filter);
};

// One cluster's colour as the user sees and changes it: the original, what replaces it, and
// whether the generator picks the replacement at random. Bound to an artboard, a change
// recolours that artboard's members of the cluster at once.
class ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColor.h")
    Q_PROPERTY(ECColor* originalColor READ originalColor STORED false)
    Q_PROPERTY(ECColor* adjustedColor READ adjustedColor STORED false)
    Q_PROPERTY(ECColor* originalRandomizedColor READ originalRandomizedColor STORED false)
    Q_PROPERTY(bool shouldRandomizeAdjustedColor READ shouldRandomizeAdjustedColor WRITE setShouldRandomizeAdjustedColor
                   STORED false)
    Q_PROPERTY(int usageCount READ usageCount STORED false)

public:
    using PlainColors = std::shared_ptr<const QList<ECColorDesignPlainColor>>;
    ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor(std::shared_ptr<const ECColorDesignCluster> cluster,
                                                                    PlainColors plainColors, QObject* parent = nullptr);
    ~ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor() override;

    ECColor* originalColor() const { return m_original; }
    ECColor* adjustedColor() const { return m_adjusted; }
    // nullptr when the colour did not start randomised.
    ECColor* originalRandomizedColor() const { return m_originalRandomized; }
    void setOriginalRandomizedColor(const ECColor* color); // a copy is kept; nullptr clears
    bool shouldRandomizeAdjustedColor() const { return m_shouldRandomize; }
    void setShouldRandomizeAdjustedColor(bool flag);
    int usageCount() const;

    // Sets the replacement and recolours the bound artboard's members of the cluster.
    void setAdjustedAndSimilarColor(float r, float g, float b, float a);
    // Binds to an artboard holding the cluster's colours (a copy of the one clustered) and
    // writes the replacement there.
    void findAndSetAdjustedColorInObjectsContainer(ECObjectsContainer* container);

    std::shared_ptr<const ECColorDesignCluster> cluster() const { return m_cluster; }
    QColor adjustedPlatformColor() const;
    // A free copy, bound to nothing.
    ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor* copy(QObject* parent = nullptr) const;

    // For the generator: sets the replacement without telling it (no adjustedColorChangedByUser).
    void setAdjustedColorQuietly(const QColor& color);

signals:
    void valueChanged(const QString& key);
    // The replacement changed through setAdjustedAndSimilarColor.
    void adjustedColorChangedByUser();

private:
    void writeIntoBoundContainer() const;

    std::shared_ptr<const ECColorDesignCluster> m_cluster;
    PlainColors m_plainColors;
    ECColor* m_original = nullptr;
    ECColor* m_adjusted = nullptr;
    ECColor* m_originalRandomized = nullptr;
    bool m_shouldRandomize = false;
    QPointer<ECObjectsContainer> m_bound;
};
