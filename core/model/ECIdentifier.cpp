// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECIdentifier.h"

#include <QHashFunctions>

namespace {

// 0: not a UUID spelled in one case; 1: lower case (or no letters); 2: upper case.
int uuidCase(const QString& text)
{
    // Dashes belong at 8, 13, 18 and 23, so a braced UUID (38 characters) or one without dashes
    // (32) stays plain text.
    if (text.size() != 36)
        return 0;
    bool lower = false, upper = false;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return 0;
        } else if (c >= u'a' && c <= u'f') {
            lower = true;
        } else if (c >= u'A' && c <= u'F') {
            upper = true;
        } else if (c < u'0' || c > u'9') {
            return 0;
        }
    }
    // One flag cannot restore mixed case, so such a text is kept whole.
    if (lower && upper)
        return 0;
    // Digits alone read the same in both cases; settling on 1 gives them a single packed form.
    return upper ? 2 : 1;
}

} // namespace

ECIdentifier::ECIdentifier(const QString& text)
{
    const int spelling = uuidCase(text);
    if (spelling == 0)
        m_value = text;
    else
        m_value = Packed { QUuid::fromString(text), spelling == 2 };
}

ECIdentifier ECIdentifier::fromUuid(const QUuid& uuid)
{
    // The false flag matches what the constructor stores for the same UUID in lower case, so both
    // routes compare equal.
    ECIdentifier identifier;
    identifier.m_value = Packed { uuid, false };
    return identifier;
}

QString ECIdentifier::toString() const
{
    if (const auto* packed = std::get_if<Packed>(&m_value)) {
        QString text = packed->uuid.toString(QUuid::WithoutBraces);
        // Upper-cased in place: no second string.
        return packed->upperCase ? std::move(text).toUpper() : text;
    }
    return std::get<QString>(m_value);
}

bool ECIdentifier::isEmpty() const
{
    // The packed form is never empty: even a null UUID spells out 36 characters.
    const auto* text = std::get_if<QString>(&m_value);
    return text && text->isEmpty();
}

size_t ECIdentifier::hash(size_t seed) const noexcept
{
    // The case flag is hashed because equality compares it too: one UUID in upper and in lower
    // case makes two different keys.
    if (const auto* packed = std::get_if<Packed>(&m_value))
        return qHashMulti(seed, packed->uuid, packed->upperCase);
    return qHash(std::get<QString>(m_value), seed);
}
