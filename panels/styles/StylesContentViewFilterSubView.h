// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/styles/StylesContentViewBaseSubView.h"

#include <QPointer>
#include <QVariantList>

#include <optional>

class ECBaseFilter;
#include <QMessageBox>

// The card of one filter: its name and category icon (or a warning sign while the filter
// cannot work on its object, with the reason below the title), delete and enable buttons,
// and a property editor for the filter's values plus one filter-specific button.
class StylesContentViewFilterSubView : public StylesContentViewBaseSubView {
    Q_OBJECT
public:
    StylesContentViewFilterSubView(const QRect& frame, StylesContentView* stylesContentView, ECBaseFilter* filter,
                                   QWidget* parent = nullptr);
    ~StylesContentViewFilterSubView() override;

    void teardown() override;

    ECBaseFilter* filter() const;

    QObject* objectForCompare() const override;
    QString title() const override;
    QImage icon() const override;
    QString invalidWarningString() const override;
    QList<StylesContentViewBaseSubViewTitleButton*> titleButtons() override;

    StylesContentViewBaseSubViewTitleButton* deleteTitleButton();
    StylesContentViewBaseSubViewTitleButton* enableTitleButton();

    void updatePropertyView();
    // A copy of the descriptions in which tool-mode entries (also inside groups) call
    // enterSingleObjectMode on this card.
    QVariantList prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(
        const QVariantList& descriptions, QObject* forObject);
    // A copy of the descriptions in which the dash and brush placeholders (also inside
    // groups) become buttons calling editLineDash and editBrush on this card.
    QVariantList replacePlaceholderEditorsWithCardButtonsInDictionaries(const QVariantList& descriptions);
    // The button description that belongs to the filter's class: an empty list when none
    // applies, nothing at all for something that is not a filter.
    std::optional<QVariantList> filterSpecificPropertiesForFilter(QObject* filter);

    // The alert asking whether to remove the filter after a conversion; null when none is up.
    QMessageBox* removeFilterAlert() const { return m_removeFilterAlert; }

public slots:
    void deleteFilter(QObject* sender = nullptr);
    void toggleEnabled(QObject* sender = nullptr);
    void enterSingleObjectMode(QObject* sender);
    void editShadedMaterial();
    void editLineDash();
    void editBrush();
    void editGeneratedPatternClipart();
    // Answers whether a path object was made.
    bool convertFilterToPath();

private:
    QWidget* windowToDisplaySheets() const;
    void filterValueChanged(const QString& key);
    void objectValueChanged(const QString& key);
    void refreshValidity();

    QPointer<ECBaseFilter> m_filter;
    StylesContentViewBaseSubViewTitleButton* m_deleteTitleButton = nullptr;
    StylesContentViewBaseSubViewTitleButton* m_enableTitleButton = nullptr;
    QList<QMetaObject::Connection> m_filterConnections;
    QPointer<QMessageBox> m_removeFilterAlert;
    bool m_lastValidity = true;
};
