// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/ReviewRequest.h"

#include "platform/toolkit/ToolkitLogging.h"

#include <atomic>

namespace {
// Counts the review requests of the whole process; the counter is atomic, so calls from different
// threads lose no increment.
std::atomic<int> g_requests { 0 };
}

void ReviewRequest::requestReview()
{
    ++g_requests;
    qCInfo(lcToolkit, "A review of the application was requested");
}

int ReviewRequest::requestCount() { return g_requests; }
