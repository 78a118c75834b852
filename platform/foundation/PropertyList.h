// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

// Reads property lists in their XML and binary forms into QVariant values: dictionaries
// become QVariantMap, arrays and sets QVariantList, strings QString, integers qint64 (or
// quint64 above its range), reals double, booleans bool, dates QDateTime (UTC), data
// QByteArray, and binary-list object references (uids) quint64.
//
// Malformed input of any kind (truncation, bad offsets, reference cycles, absurd counts,
// too deep nesting) answers std::nullopt with a logged reason; reading is bounded in time
// and memory by the size of the input.
class PropertyList {
public:
    static std::optional<QVariant> read(const QByteArray& data);
    static std::optional<QVariant> readXml(const QByteArray& data);
    static std::optional<QVariant> readBinary(const QByteArray& data);

    static constexpr int MaximumDepth = 512;
};
