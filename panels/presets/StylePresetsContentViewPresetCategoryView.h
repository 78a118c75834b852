// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ButtonBar.h"

#include <QComboBox>
#include <QPointer>

class StylePresetsContentView;

// The bottom bar of the style presets panel: the categories pop-up on the left and the
// presets-lab button on the right. It follows the panel's categories and shown category.
class StylePresetsContentViewPresetCategoryView : public ButtonBar {
    Q_OBJECT
public:
    StylePresetsContentViewPresetCategoryView(const QRect& frame, StylePresetsContentView* stylePresetsContentView,
                                              QWidget* parent = nullptr);
    ~StylePresetsContentViewPresetCategoryView() override;

    QComboBox* categoriesPopupButton() const { return m_categoriesPopupButton; }
    void setEnabled(bool enabled);
    void teardown();

public slots:
    void categoriesPopupDidChange(int index);
    void openPresetsLab(QObject* sender = nullptr);

private:
    void panelValueChanged(const QString& key);
    void reloadCategories();
    void selectCurrentCategory();

    QPointer<StylePresetsContentView> m_stylePresetsContentView;
    QPointer<QComboBox> m_categoriesPopupButton;
    QMetaObject::Connection m_panelObservation;
    bool m_observersAdded = false;
    bool m_updatingPopup = false;
};
