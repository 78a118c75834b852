// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The store's review request. There is no store to ask on Linux: the request is logged.
class ReviewRequest {
public:
    static void requestReview();
    static int requestCount();
};
