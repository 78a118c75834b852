// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/model/ECColor.h"
#include "platform/foundation/KeyValueObservation.h"

#include <QLineEdit>
class QPushButton;

// A colour row of the colours list: swatch and description; a user colour also has a
// delete button and can be named in place.
class ColorPickerViewColorsTableViewCellView : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerViewColorsTableViewCellView(ECColor* color, QWidget* parent = nullptr);
    ~ColorPickerViewColorsTableViewCellView() override;

    ECColor* color() const { return m_color; }
    // 1 emphasized (selected), 0 normal. Ends a running name edit.
    void setBackgroundStyle(int style);
    void beginEditingColorUserDescriptionName();
    void forceEndEditingColorUserDescriptionName();
    QLineEdit* colorUserDescriptionNameTextField() const { return m_nameField; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    // Removes an unused colour; a colour in use only stops being a user colour.
    void deleteColor();
    QRectF rectForName() const;
    QString displayedText() const;
    // Another listed colour has the same name: the value is added to tell them apart.
    void setNameIsShared(bool shared);
    bool nameIsShared() const { return m_nameIsShared; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<ECColor> m_color;
    QPushButton* m_deleteButton = nullptr;
    QPointer<QLineEdit> m_nameField;
    int m_backgroundStyle = 0;
    bool m_nameIsShared = false;
    KeyValueObservation m_hashObservation;
};
