// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EmblaraApplication.h"
#include "core/support/ECAllocator.h"

// Tunes the allocator first, then lets the application's run give the exit code.
int main(int argc, char** argv)
{
    ecTuneAllocator();
    return EmblaraApplication::run(argc, argv);
}
