// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

// The background of a mode in the export sheet's picker: a rounded rectangle that lights up
// while the mouse is over it.
class ExportSheetSelectExportModeCollectionViewItemBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit ExportSheetSelectExportModeCollectionViewItemBackgroundView(QWidget* parent = nullptr);

    bool mouseIsInside() const { return m_mouseIsInside; }
    static constexpr qreal CornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setMouseIsInside(bool inside);

    bool m_mouseIsInside = false;
};

// One export mode in the picker: its image, name and explanation. A click, Enter or Space
// chooses it.
class ExportSheetSelectExportModeCollectionViewItem : public QWidget {
    Q_OBJECT
public:
    explicit ExportSheetSelectExportModeCollectionViewItem(QWidget* parent = nullptr);

    static QString identifier() { return QStringLiteral("ExportSheetSelectExportModeCollectionViewItem"); }

    int mode() const { return m_mode; }
    void configureWithMode(int mode);

    QLabel* modeLabel() const { return m_modeLabel; }
    QLabel* modeExplanationLabel() const { return m_modeExplanationLabel; }
    ExportSheetSelectExportModeCollectionViewItemBackgroundView* backgroundView() const { return m_backgroundView; }

    QSize sizeHint() const override;

signals:
    void chosen(int mode);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_mode = -1;
    ExportSheetSelectExportModeCollectionViewItemBackgroundView* m_backgroundView = nullptr;
    QLabel* m_modeLabel = nullptr;
    QLabel* m_modeExplanationLabel = nullptr;
    QLabel* m_modeImageView = nullptr;
};
