// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The moments of a launch, up to the document's window drawn, for measuring where start-up
// time goes. Written to the log category "emblara.launch", which is off unless asked for
// (QT_LOGGING_RULES="emblara.launch.info=true"), each with the wall clock in microseconds:
// a script that notes when it started the process tells the phases apart from them.
namespace LaunchPhases {

bool isTracing();
// Writes the moment; each name once per process, later calls with it are ignored.
void mark(const char* phase);
// Marks the phase once the widget's next paint has been flushed to the screen.
void markAfterNextPaint(QWidget* widget, const char* phase);

}
