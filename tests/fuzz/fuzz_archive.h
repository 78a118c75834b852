// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// Sets up what decoding needs (a GUI application, quiet logging).
void fuzzArchiveInitialize(int* argc, char*** argv);
// Decodes one input; aborts when an accepted document does not survive a round trip.
void fuzzArchiveOneInput(const QByteArray& data);
