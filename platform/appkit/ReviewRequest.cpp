// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/appkit/ReviewRequest.h"

#include "platform/appkit/AppKitLogging.h"

#include <atomic>

namespace {
// Counts review requests for the whole process and logs each one; the atomic counter lets several
// threads ask without losing a count.
std::atomic<int> g_requests { 0 };
}

void ReviewRequest::requestReview()
{
    ++g_requests;
    qCInfo(lcAppKit, "A review of the application was requested");
}

int ReviewRequest::requestCount() { return g_requests; }
