// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A private data folder and user defaults for every content test: user presets and
// templates land in a temporary folder, never in the real one.
class ContentTestEnvironment {
public:
    ContentTestEnvironment()
    {
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toLocal8Bit());
        m_defaults = std::make_unique<UserDefaults>(m_home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(m_defaults.get());
    }
    ~ContentTestEnvironment() { UserDefaults::setStandard(nullptr); }
    QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<UserDefaults> m_defaults;
};

struct ContentDocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using ContentDocumentPtr = std::unique_ptr<ECDocument, ContentDocumentDeleter>;

// Share of pixels that differ by more than a small tolerance.
inline double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                + std::abs(qBlue(p[col]) - qBlue(q[col])) + std::abs(qAlpha(p[col]) - qAlpha(q[col]));
            if (d > 12)
                ++differing;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}
