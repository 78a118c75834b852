// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

// Sets up what decoding needs (a GUI application, quiet logging).
void fuzzArchiveInitialize(int* argc, char*** argv);
// Decodes one input; aborts when an accepted document does not survive a round trip.
void fuzzArchiveOneInput(const QByteArray& data);
// Documents that once crashed, hung or exhausted the reader (cycles, devices, nesting,
// enormous parts, a rotation that did not settle): always among the seeds.
QList<QByteArray> fuzzArchiveHostileSeeds();
// The document inside a packed (format 2) payload; false when it is damaged.
bool fuzzArchiveUnpack(const QByteArray& packed, QByteArray* document);
