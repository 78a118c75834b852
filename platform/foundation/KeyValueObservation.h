// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;

// Observes a dotted key path on a root object for as long as the token lives.
//
// Observable objects emit valueChanged(const QString& key) after a change; the observation
// listens to that signal on every object along the path (or, for an object without it, to
// the property's NOTIFY signal). A change of the last key or of any key in the middle calls
// back with the old and the new value of the whole path; when an object in the middle is
// replaced the observation re-binds to the new one and stops listening to the old. A middle
// object that is destroyed leaves the path empty (reported as an invalid new value); the
// destruction of the root ends the observation quietly.
class KeyValueObservation {
public:
    enum Option {
        NoOptions = 0x0,
        Initial = 0x1, // call once at once with the current value
    };
    Q_DECLARE_FLAGS(Options, Option)

    struct Change {
        QVariant oldValue;
        QVariant newValue;
        bool initial = false;
    };
    using Callback = std::function<void(const Change&)>;

    KeyValueObservation();
    [[nodiscard]] KeyValueObservation(QObject* root, const QString& keyPath, Callback callback,
                                      Options options = NoOptions);
    KeyValueObservation(KeyValueObservation&&) noexcept;
    KeyValueObservation& operator=(KeyValueObservation&&) noexcept;
    KeyValueObservation(const KeyValueObservation&) = delete;
    KeyValueObservation& operator=(const KeyValueObservation&) = delete;
    ~KeyValueObservation();

    // Stops observing now; the callback is not called again.
    void invalidate();
    bool isValid() const;

    QString keyPath() const;
    // The path's value as last seen.
    QVariant value() const;

    class Binding;

private:
    std::unique_ptr<Binding> m_binding;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(KeyValueObservation::Options)
