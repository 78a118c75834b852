// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QStringList>

// "emblara-bench masking" prints the figures of the image masking tools on a generated
// 4000 × 3000 photo-like image; "emblara-bench masking-document OUT.emblara [W H]" writes a
// document with one such image placed, for driving the masking sheet by hand.
bool isMaskingCommand(const QStringList& arguments);
int runMaskingCommand(const QStringList& arguments);
QImage makePhotoLikeImage(int width, int height);
