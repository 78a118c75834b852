// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Frames, points and sizes kept as text in settings and files: "{{x, y}, {w, h}}",
// "{x, y}", "{w, h}". Malformed text (missing braces, too few or too many numbers,
// trailing text, non-finite numbers) parses to nothing, never to a zero-size value.
std::optional<QRectF> rectFromString(const QString& text);
std::optional<QPointF> pointFromString(const QString& text);
std::optional<QSizeF> sizeFromString(const QString& text);

// The shortest text that reads back to the same numbers.
QString stringFromRect(const QRectF& rect);
QString stringFromPoint(const QPointF& point);
QString stringFromSize(const QSizeF& size);
