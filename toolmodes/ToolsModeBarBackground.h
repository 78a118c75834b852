// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

class QPainter;
class QWidget;

// The background of a bar in a tools mode's panel: the emphasized colour, with a separator
// line along the edge where the bar meets the rest of the panel (Qt::TopEdge or
// Qt::BottomEdge).
void paintToolsModeBarBackground(QPainter& painter, QWidget* bar, Qt::Edge separatorEdge);
