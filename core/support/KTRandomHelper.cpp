// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTRandomHelper.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace {
// Guards the generator and the seeded flag below. It is not recursive, so nothing that holds it
// may call another function here that locks.
QMutex g_mutex;
// The fixed start value means that numbers drawn before any seeding are the same in each run.
QRandomGenerator g_generator(0x454d424cu);
bool g_seeded = false;
}

void KTRandomHelper::initRandomHelper()
{
    QMutexLocker lock(&g_mutex);
    // A seed set earlier through seed() stays, so a test's fixed sequence survives the
    // application's start-up call.
    if (g_seeded)
        return;
    g_generator.seed(QRandomGenerator::system()->generate());
    g_seeded = true;
}

void KTRandomHelper::seed(quint32 value)
{
    QMutexLocker lock(&g_mutex);
    g_generator.seed(value);
    g_seeded = true;
}

int KTRandomHelper::randomInt(int lowest, int highest)
{
    if (lowest > highest)
        std::swap(lowest, highest);
    QMutexLocker lock(&g_mutex);
    // bounded() excludes the upper end; 64-bit arithmetic keeps INT_MAX reachable.
    return int(g_generator.bounded(qint64(lowest), qint64(highest) + 1));
}

float KTRandomHelper::randomFloat()
{
    QMutexLocker lock(&g_mutex);
    float value = float(g_generator.generateDouble());
    return value >= 1.0f ? 0.99999994f : value; // rounding to float may reach 1
}

// Locks through randomFloat(). Bounds in reverse order also work: 5 and 2 with a draw of 0.5 give
// 3.5.
float KTRandomHelper::randomFloat(float lowest, float highest) { return lowest + (highest - lowest) * randomFloat(); }

double KTRandomHelper::randomDouble()
{
    QMutexLocker lock(&g_mutex);
    return g_generator.generateDouble();
}

int KTRandomHelper::randomIndex(int count)
{
    if (count <= 0)
        return -1;
    // randomInt includes its upper end, hence the minus one: a count of 3 draws 0, 1 or 2.
    return randomInt(0, count - 1);
}

QRandomGenerator KTRandomHelper::makeGenerator()
{
    QMutexLocker lock(&g_mutex);
    // Takes one number from the shared sequence, so the order of these calls decides which seed
    // each new generator gets.
    return QRandomGenerator(g_generator.generate());
}
