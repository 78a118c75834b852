// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRandomGenerator>

// The core's shared source of randomness. The application seeds it once at start-up from
// the system; tests seed it with a fixed number so that generated designs repeat exactly.
// Safe to use from several threads.
class KTRandomHelper {
public:
    // Seeds from the system's entropy unless a seed was set explicitly before.
    static void initRandomHelper();
    static void seed(quint32 value);

    // lowest..highest, both included; swapped bounds are put in order.
    static int randomInt(int lowest, int highest);
    // 0 (included) .. 1 (excluded).
    static float randomFloat();
    static float randomFloat(float lowest, float highest);
    static double randomDouble();
    // An index in 0..count-1, or -1 for an empty range.
    static int randomIndex(int count);

    // A separate generator seeded from the shared one, for work on another thread that must
    // stay repeatable whatever else draws numbers meanwhile.
    static QRandomGenerator makeGenerator();

    template <typename T> static const T* randomElement(const QList<T>& list)
    {
        const int index = randomIndex(int(list.size()));
        return index < 0 ? nullptr : &list.at(index);
    }
};
