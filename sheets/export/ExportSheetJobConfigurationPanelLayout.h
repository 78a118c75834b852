// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// The common look of the configuration panels: a bold title over a grid of rows with a
// label column, a control column that takes the rest, and a narrow unit column, so that the
// fields of stacked panels line up.
namespace ExportSheetJobConfigurationPanelLayout {

constexpr int labelColumnWidth = 92;
constexpr int unitColumnWidth = 36;

inline QGridLayout* makeGrid(QWidget* panel, const QString& title)
{
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* titleLabel = new QLabel(title, panel);
    titleLabel->setObjectName(QStringLiteral("panelTitle"));
    QFont font = titleLabel->font();
    font.setBold(true);
    titleLabel->setFont(font);
    column->addWidget(titleLabel);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(0, labelColumnWidth);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    return grid;
}

inline QLabel* makeRowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace ExportSheetJobConfigurationPanelLayout
