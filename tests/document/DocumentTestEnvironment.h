// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TextDocument.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/DocumentController.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Everything a document test touches, kept in a temporary folder: the data folder (autosaves,
// the recently-used list), the user defaults, and a fresh shared controller for text documents.
class DocumentTestEnvironment {
public:
    // The data folder and the standard defaults are set before the controller is built, so
    // whatever it looks up from its first moment on already points into the temporary folder.
    DocumentTestEnvironment()
    {
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toLocal8Bit());
        m_defaults = std::make_unique<UserDefaults>(m_home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(m_defaults.get());
        m_controller = std::make_unique<DocumentController>();
        DocumentController::setSharedDocumentController(m_controller.get());
        m_controller->registerDocumentType({ TextDocument::typeIdentifier(),
                                             QStringLiteral("Text Document"),
                                             { QStringLiteral("txt") },
                                             { QStringLiteral("text/plain") },
                                             true });
        // The factory ignores the type it is asked for, since a single type is registered.
        m_controller->setDocumentFactory([](const QString&) { return new TextDocument(); });
    }
    ~DocumentTestEnvironment()
    {
        // The controller goes first, while its defaults are still alive and installed. The
        // standard pointer is then cleared, because m_defaults is freed right after this body.
        m_controller.reset();
        UserDefaults::setStandard(nullptr);
    }

    DocumentController* controller() const { return m_controller.get(); }
    QString path(const QString& name) const { return m_home.path() + QLatin1Char('/') + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // On a failed open QVERIFY records the failure and returns from this helper only; the calling
    // test runs on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file and an empty one both give an empty array.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    // Declared first and so destroyed last: the folder outlives the controller and the defaults
    // file kept in it.
    QTemporaryDir m_home;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<DocumentController> m_controller;
};
