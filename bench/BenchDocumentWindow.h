// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

// A document window as a user has it, in a home of its own so that no setting of the user
// changes what is measured.
struct BenchDocumentWindow {
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<MyDocumentController> controller;
    MyDocument* document = nullptr;

    BenchDocumentWindow()
    {
        QDir().mkpath(home.filePath(QStringLiteral("bundle")));
        MyDocumentController::setMainBundlePath(home.filePath(QStringLiteral("bundle")));
        defaults = std::make_unique<UserDefaults>(home.filePath(QStringLiteral("defaults.ini")));
        UserDefaults::setStandard(defaults.get());
        controller = std::make_unique<MyDocumentController>();
        DocumentController::setSharedDocumentController(controller.get());
        document = new MyDocument;
        controller->addDocument(document);
        document->makeWindowControllers();
    }
    ~BenchDocumentWindow()
    {
        QThreadPool::globalInstance()->waitForDone();
        document->close();
        controller.reset();
        UserDefaults::setStandard(nullptr);
    }
    BenchDocumentWindow(const BenchDocumentWindow&) = delete;
    BenchDocumentWindow& operator=(const BenchDocumentWindow&) = delete;
};
