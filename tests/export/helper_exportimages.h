// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

// A test picture: coloured blocks in the upper half, a deterministic noisy gradient in the lower
// left (so compression settings matter) and a fully transparent lower-right quarter.
QImage exportTestImage(int width = 160, int height = 120, bool withTransparency = true);

// Largest difference of any channel between two colours.
int colorDistance(QColor a, QColor b);

// Runs a program and returns true when it exited with 0; output goes to stdOut.
bool runTool(const QString& program, const QStringList& arguments, QByteArray* stdOut = nullptr, int timeoutMs = 60000);
bool hasTool(const QString& program);
