// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <variant>

// An object's or a colour's identifier, as text. Nearly every identifier is a UUID spelled in
// one case; those are kept as their 16 bytes instead of a 36-letter string, a tenth of what
// each path of a large drawing costs. Any other text is kept as it is, so every identifier
// reads back exactly as it was written.
class ECIdentifier {
public:
    ECIdentifier() = default;
    explicit ECIdentifier(const QString& text);
    // The UUID spelled as QUuid spells it (lower case, no braces).
    static ECIdentifier fromUuid(const QUuid& uuid);

    QString toString() const;
    bool isEmpty() const;

    // One text has one form, so equal texts compare equal.
    bool operator==(const ECIdentifier& other) const = default;
    friend size_t qHash(const ECIdentifier& identifier, size_t seed = 0) noexcept { return identifier.hash(seed); }

private:
    size_t hash(size_t seed) const noexcept;

    struct Packed {
        QUuid uuid;
        bool upperCase = false;
        bool operator==(const Packed&) const = default;
    };
    std::variant<QString, Packed> m_value;
};
