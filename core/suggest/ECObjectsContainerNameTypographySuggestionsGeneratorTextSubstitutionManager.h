// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGenerator.h"

#include <QMap>
#include <QObject>
#include <QRectF>
#include <QStringList>

// A letter offered in place of a typed one: the same character in another font or case, or
// a shape. It carries the identifier of the letter it replaces.
class ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionLetter
    : public ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentTextLetter {
public:
    enum Kind { FontKind, CaseKind, ShapeKind };

    ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionLetter(Kind kind, const QString& character,
                                                                               const QString& family,
                                                                               const QString& style,
                                                                               const QString& shape,
                                                                               quint64 replacedIdentifier);
    Kind kind() const { return m_kind; }
    QString fontFamily() const { return m_family; }
    QString fontStyleName() const { return m_style; }
    QString shapeKind() const { return m_shape; }
    ECTypographyInputLetterPtr copy() const override;
    ECBaseObject* objectToUseAsSubstitutionWithAdditionalLetterInformation(
        const ECTypographyAdditionalLetterInformation& information) const override;

private:
    Kind m_kind;
    QString m_family;
    QString m_style;
    QString m_shape;
};

// A letter of a result that may be replaced, and where it shows in the preview document.
class ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManagerInformation {
public:
    ECTypographyInputLetterPtr letter;
    QRectF rectInCanvas;
};
using ECTypographySubstitutionInformationPtr
    = QSharedPointer<ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManagerInformation>;
Q_DECLARE_METATYPE(ECTypographySubstitutionInformationPtr)

// Replaces single letters of a result. Each replacement rebuilds the result and announces
// "result".
class ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(ECTypographyResultPtr result READ result NOTIFY resultChanged)
public:
    // True when at least one letter of the result can be replaced. Letters are replaced only in
    // Latin, Greek and Cyrillic text and digits: splitting text of a script that joins its
    // letters or runs right to left would break its shaping.
    static bool canUseTextSubstitutionInResult(const ECTypographyResultPtr& result);
    static bool letterCanBeSubstituted(const QString& character);

    explicit ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager(
        const ECTypographyResultPtr& result, QObject* parent = nullptr);
    ~ECObjectsContainerNameTypographySuggestionsGeneratorTextSubstitutionManager() override;

    ECTypographyResultPtr result() const { return m_result; }
    QList<ECTypographySubstitutionInformationPtr> generateAllInputVisualizationInformations() const;
    // Category → letters; `sortedKeys` gets the categories in display order (Fonts, Case,
    // Shapes), only those with letters.
    QMap<QString, QList<ECTypographyInputLetterPtr>> allSubstitutionLettersByCategoryForLetter(
        const ECTypographyInputLetterPtr& letter, QStringList* sortedKeys) const;
    // Rebuilds the result with the letter of the same identifier replaced; false (nothing
    // changes) for a letter the result does not show.
    bool substituteLetterWithSameIdentifierInInputWithLetter(const ECTypographyInputLetterPtr& letter);
    void teardown();

signals:
    void resultChanged();
    void valueChanged(const QString& key);

private:
    ECTypographyResultPtr m_result;
};
