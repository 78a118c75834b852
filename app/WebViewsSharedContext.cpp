// SPDX-License-Identifier: GPL-3.0-or-later
// Part of the web views module: the engine draws through the OpenGL context the application
// shares with it, which the application leaves unmade at start. Loading the module (on the
// interface thread, for the first web view) makes it.
#include "platform/toolkit/SharedOpenGLContext.h"

namespace {
[[maybe_unused]] const bool s_sharedContextMade = SharedOpenGLContext::create();
}
