// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancyButton.h"
#include "panelkit/BaseContainerContentView.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class BaseEditObjectToolsModeContainerContentView;

// A full-width button for one tool action ("title", "actionString", "target").
class BaseEditObjectToolsModeContainerToolActionsViewButton : public VibrancyButton {
    Q_OBJECT
public:
    explicit BaseEditObjectToolsModeContainerToolActionsViewButton(QWidget* parent = nullptr);

    QVariantMap toolActionDictionary() const { return m_toolActionDictionary; }
    void setToolActionDictionary(const QVariantMap& dictionary);

private:
    // Calls the action on its target; a missing method is logged.
    void performAction();

    QVariantMap m_toolActionDictionary;
};

// The tool actions of the current mode, one button under the other.
class BaseEditObjectToolsModeContainerToolActionsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentInset = 12;
    static constexpr int buttonHeight = 24;
    static constexpr int buttonStep = 28;

    BaseEditObjectToolsModeContainerToolActionsView(const QRect& frame,
                                                    BaseEditObjectToolsModeContainerContentView* contentView,
                                                    QWidget* parent = nullptr);
    ~BaseEditObjectToolsModeContainerToolActionsView() override;

    void teardown();
    void rebuild();
    BaseEditObjectToolsModeContainerToolActionsViewButton* findButtonForToolAction(const QVariantMap& dictionary) const;
    void alignViews();
    int requiredHeightForWidth(int width) const;
    QList<BaseEditObjectToolsModeContainerToolActionsViewButton*> toolActionButtons() const
    {
        return m_toolActionButtons;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The owning panel (a BaseEditObjectToolsModeContainerContentView).
    QPointer<BaseContainerContentView> m_contentView;
    QList<BaseEditObjectToolsModeContainerToolActionsViewButton*> m_toolActionButtons;
};
