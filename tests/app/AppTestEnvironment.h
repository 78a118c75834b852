// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECStarObject.h"
#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// A temporary home for one test: the data folder, the user defaults, the application's
// resource folder and a fresh shared MyDocumentController.
class AppTestEnvironment {
public:
    // The controller is made last, so that the data folder, bundle path and standard defaults
    // already point into the temporary home when its constructor runs.
    AppTestEnvironment()
    {
        qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
        QDir().mkpath(path(QStringLiteral("bundle")));
        MyDocumentController::setMainBundlePath(path(QStringLiteral("bundle")));
        m_defaults = std::make_unique<UserDefaults>(path(QStringLiteral("defaults.ini")));
        UserDefaults::setStandard(m_defaults.get());
        m_controller = std::make_unique<MyDocumentController>();
        DocumentController::setSharedDocumentController(m_controller.get());
    }
    // The controller goes first, while the standard defaults are still in place. The global
    // pointer is then cleared before m_defaults is destroyed, so it never points at a dead object.
    ~AppTestEnvironment()
    {
        m_controller.reset();
        UserDefaults::setStandard(nullptr);
    }

    MyDocumentController* controller() const { return m_controller.get(); }
    UserDefaults* defaults() const { return m_defaults.get(); }
    // Only joins the names; nothing is created on disk.
    QString path(const QString& name) const { return m_home.path() + QLatin1Char('/') + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // A document file with one star; answers its bytes.
    static QByteArray starDocumentBytes(const QSizeF& canvasSize = QSizeF(300, 200), const QVariantMap& printInfo = {})
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        container->setSize(canvasSize);
        auto* star = new ECStarObject(container);
        // Centred, with half the canvas height as its scale: the default 300x200 canvas gives
        // position (150, 100) and scale 100x100.
        star->setPosition(QPointF(canvasSize.width() / 2, canvasSize.height() / 2));
        star->setScale(QSizeF(canvasSize.height() / 2, canvasSize.height() / 2));
        container->addObject(star);
        document->setPrintInfoData(printInfo);
        // Archived before teardown(), while the document still has its contents.
        const QByteArray bytes = ECDocument::archiveDocument(document.get());
        document->teardown();
        return bytes;
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // On failure QVERIFY marks the test failed but returns from this helper only; the caller
        // carries on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        // A file that cannot be opened and an empty file both answer an empty array.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Declared first so that it is destroyed last: the folder outlasts the defaults and the
    // controller that were set up in it.
    QTemporaryDir m_home;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<MyDocumentController> m_controller;
};
