// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QWidget>

// One item of a touch bar: an identifier, the control it shows and the label the
// customization lists it under. The item owns its view.
class TouchBarItem : public QObject {
    Q_OBJECT
public:
    explicit TouchBarItem(const QString& identifier, QObject* parent = nullptr);
    ~TouchBarItem() override;

    QString identifier() const { return m_identifier; }
    QWidget* view() const { return m_view; }
    // Takes ownership; a previous view is deleted.
    void setView(QWidget* view);
    QString customizationLabel() const { return m_customizationLabel; }
    void setCustomizationLabel(const QString& label) { m_customizationLabel = label; }
    // The button's colour where the bar is shown; invalid: the shower's default.
    QColor bezelColor() const { return m_bezelColor; }
    void setBezelColor(const QColor& color) { m_bezelColor = color; }

private:
    QString m_identifier;
    QPointer<QWidget> m_view;
    QString m_customizationLabel;
    QColor m_bezelColor;
};
