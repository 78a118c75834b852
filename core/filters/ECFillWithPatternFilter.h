// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECPattern.h"

#include <memory>

// Fills the outline with an image pattern (a preset or an imported image), its tiles
// anchored at the outline's top-left corner, scaled by patternScale and turned by
// patternRotation (degrees, clockwise) about that corner.
class ECFillWithPatternFilter : public ECBaseFilter {
    Q_OBJECT
    Q_PROPERTY(QString patternIdentifier READ patternIdentifier WRITE setPatternIdentifier)
    Q_PROPERTY(double patternScale READ patternScale WRITE setPatternScale)
    Q_PROPERTY(double patternRotation READ patternRotation WRITE setPatternRotation STORED false)

public:
    explicit ECFillWithPatternFilter(QObject* owner = nullptr);
    ~ECFillWithPatternFilter() override;

    std::shared_ptr<ECPattern> currentPattern() const { return m_pattern; }
    // Undoable; nullptr is refused.
    void setCurrentPattern(const std::shared_ptr<ECPattern>& pattern);
    QString patternIdentifier() const;
    // Chooses a preset by identifier; unknown identifiers keep the current pattern (an
    // imported pattern restores its tile from the archive's data).
    void setPatternIdentifier(const QString& identifier);
    double patternScale() const { return m_scale; }
    void setPatternScale(double scale); // 0.05..20
    double patternRotation() const { return m_rotation; }
    void setPatternRotation(double degrees); // kept in 0..360

    QVariantList propertyEditDictionaries() const override;
    void drawFill(QPainter* painter, const ECFilterRenderContext& context) const override;

    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

protected:
    void copyAdditionalDataFrom(const ECBaseFilter& source) override;

private:
    std::shared_ptr<ECPattern> m_pattern;
    double m_scale = 1.0;
    double m_rotation = 0.0;
};
