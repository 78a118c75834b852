// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <QPushButton>

// The strip along the bottom of the preset window that holds its buttons: translucent over
// the window's material, with a separator line along its top edge.
class ConfigurableObjectsContainerPresetWindowControllerBottomBar : public QWidget {
    Q_OBJECT
public:
    explicit ConfigurableObjectsContainerPresetWindowControllerBottomBar(QWidget* parent = nullptr);

    QPushButton* startOverButton() const { return m_startOverButton; }
    QPushButton* discardButton() const { return m_discardButton; }
    QPushButton* createDocumentButton() const { return m_createDocumentButton; }

    // The fill for a general tint: light white, dark black, both half transparent.
    static QColor fillColorForGeneralTint(int tint);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<QPushButton> m_startOverButton;
    QPointer<QPushButton> m_discardButton;
    QPointer<QPushButton> m_createDocumentButton;
};
