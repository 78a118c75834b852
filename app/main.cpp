// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EmblaraApplication.h"

int main(int argc, char** argv) { return EmblaraApplication::run(argc, argv); }
