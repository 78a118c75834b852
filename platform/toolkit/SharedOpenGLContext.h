// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/*
 * The OpenGL context the window system shares with the web engine. A program that shows web
 * views asks for shared contexts before making its application object, and Qt then makes the
 * shared context while the application object is made, which loads the OpenGL driver (with a
 * software renderer, some 60 MB and two dozen libraries) before the first window. Deferring
 * puts a context in its place that is made only when the web engine is about to start.
 */
namespace SharedOpenGLContext {
// Before the application object, after asking for shared contexts.
void deferCreation();
// Makes the shared context if it is not made yet; on the interface thread, with the
// application object. False when the window system cannot make one.
bool create();
}
